/*
 * Swaps the weapon and bullet models shown in the shop, turns them, and fits a camera to the
 * shop's preview window. Build makes the rig with empty pivots; the Init and Change calls then
 * funnel into one private Change, which replaces the model under a pivot. FixedUpdate turns the
 * pivots rather than the models, so a swapped-in model carries on at the current angle. LateUpdate
 * needs previewWindow, which Build leaves for its caller to assign.
 */
#include "game/ui/shop/SkinCharacterController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/data/PlayerDataManager.h"
#include "game/level/PrefabStorage.h"

namespace game {

void SkinCharacterController::Fields(eng::FieldVisitor& v) {
  v("weaponItemParentPosition", weaponItemParentPosition);
  v("bulletItemParentPosition", bulletItemParentPosition);
  v("previewCamera", previewCamera);
  v("previewWindow", previewWindow);
  v("WeaponDisplayItem", WeaponDisplayItem);
  v("BulletDisplayItem", BulletDisplayItem);
  v("idWeapon", idWeapon);
  v("idBullet", idBullet);
}

// Despite its name this shows the weapon, and InitSkin shows the bullet, using the ids that
// PlayerDataManager returns.
void SkinCharacterController::InitHat() { ChangeWeapon(PlayerDataManager::GetIdItem(TypeEquipment::WEAPON)); }
void SkinCharacterController::InitSkin() { ChangeBullet(PlayerDataManager::GetIdItem(TypeEquipment::BULLET)); }

// Any type other than BULLET ends up on the weapon pivot.
void SkinCharacterController::ChangeSkin(TypeEquipment typeEquipment, int id) {
  if (typeEquipment == TypeEquipment::BULLET)
    ChangeBullet(id);
  else
    ChangeWeapon(id);
}

void SkinCharacterController::ChangeWeapon(int id) {
  Change(TypeEquipment::WEAPON, id, WeaponDisplayItem, weaponItemParentPosition.get());
}
void SkinCharacterController::ChangeBullet(int id) {
  Change(TypeEquipment::BULLET, id, BulletDisplayItem, bulletItemParentPosition.get());
}

namespace {
void SetLayerDeep(eng::GameObject* g, int layer) {
  g->SetLayer(layer);
  for (int c = 0; c < g->transform().childCount(); ++c) SetLayerDeep(g->transform().GetChild(c)->gameObject(), layer);
}
}  // namespace

// `shown` is the caller's own slot (WeaponDisplayItem or BulletDisplayItem). It is emptied first,
// so each early return below leaves that pivot without a model.
void SkinCharacterController::Change(TypeEquipment type, int id, eng::Ref<eng::GameObject>& shown,
                                     eng::Transform* pivot) {
  if (shown) eng::DestroyImmediate(shown.get());
  shown.reset();
  // Without a pivot the stored id keeps its old value; past this point the id is recorded even if
  // no model is found for it.
  if (!pivot) return;
  (type == TypeEquipment::WEAPON ? idWeapon : idBullet) = id;
  PrefabStorage* storage = PrefabStorage::Instance();
  if (!storage) return;
  const auto& list = type == TypeEquipment::WEAPON ? storage->Weapons : storage->Bullets;
  const eng::GameObject* tmpl = nullptr;
  // Index 0 of the lists is never read, because 0 and below take the default. With a list of 5, id
  // 4 shows list[4], while id 5 matches nothing and leaves the pivot empty.
  if (id <= 0)
    tmpl = (type == TypeEquipment::WEAPON ? storage->DefaultWeapon : storage->DefaultBullet).get();
  else if (static_cast<size_t>(id) < list.size())
    tmpl = list[static_cast<size_t>(id)].get();
  if (!tmpl) return;
  eng::GameObject* model = eng::Instantiate(*tmpl, pivot);
  // The preview camera's mask holds this one layer, so a child part left on another layer would be
  // missing from the picture.
  SetLayerDeep(model, kPreviewLayer);
  shown = model;
  // Id 0 skips the unlock lookup, so the default model is never blacked out.
  if (id != 0 && !PlayerDataManager::GetUnlockItem(type, id)) {
    // A silhouette: every part black, glowing parts dark too.
    block = eng::MaterialPropertyBlock();
    block.SetColor("_Color", eng::gfx::Color(0.f, 0.f, 0.f, 1.f));
    block.SetColor("_EmissionColor", eng::gfx::Color(0.f, 0.f, 0.f, 0.f));
    // The override goes on the renderers of this one model through a property block, so the
    // template and its materials need no change.
    std::vector<eng::MeshRenderer*> renderers;
    model->GetComponentsInChildren(renderers, true);
    for (eng::MeshRenderer* r : renderers) r->SetPropertyBlock(block);
  }
}

// Adds one degree about Y per fixed step, so a full turn takes 360 steps.
void SkinCharacterController::FixedUpdate() {
  for (eng::Transform* p : {weaponItemParentPosition.get(), bulletItemParentPosition.get()})
    if (p) p->SetLocalEulerAngles(p->localEulerAngles() + glm::vec3(0.f, 1.f, 0.f));
}

void SkinCharacterController::LateUpdate() {
  // The camera draws exactly into the window the shop leaves open.
  eng::Camera* cam = previewCamera.get();
  eng::ui::RectTransform* window = previewWindow.get();
  // Until the window has been laid out its bounds mean nothing, so the camera keeps the rect it
  // had.
  if (!cam || !window || !window->laidOut()) return;
  const glm::ivec2 screen = eng::Camera::ScreenSize();
  if (screen.x <= 0 || screen.y <= 0) return;
  const eng::ui::Rect r = window->ScreenBounds();
  // The camera rect is in fractions of the screen. On a screen 1000 wide, a window from x 100 to x
  // 900 gives a left edge of 0.1 and a width of 0.8.
  cam->rect = {r.xMin() / screen.x, r.yMin() / screen.y, (r.xMax() - r.xMin()) / screen.x,
               (r.yMax() - r.yMin()) / screen.y};
}

SkinCharacterController* SkinCharacterController::Build() {
  eng::GameObject* root = eng::NewObject("SkinCharacterController");
  root->transform().SetPosition({0.f, kDepth, 0.f});
  auto* preview = root->AddComponent<SkinCharacterController>();

  eng::GameObject* camGo = eng::NewObject("PreviewCamera", &root->transform());
  // Looking down the +Z axis a little from above, as the sun's light travels,
  // so the side it shows is the lit one.
  camGo->transform().SetLocalPosition({0.f, 1.05f, -5.2f});
  // At 11 degrees down over a distance of 5.2 the view drops about 1.01, so from height 1.05 it
  // meets the pivots' axis close to their origin.
  camGo->transform().SetLocalEulerAngles({11.f, 0.f, 0.f});
  auto* cam = camGo->AddComponent<eng::Camera>();
  cam->fieldOfView = 36.f;
  cam->nearClipPlane = 0.5f;
  cam->farClipPlane = 30.f;
  cam->depth = 5.f;  // after the play cameras
  cam->clearFlags = eng::ClearFlags::SolidColor;
  cam->backgroundColor = eng::gfx::Hex(0x1c2a5e);
  // The literal is unsigned because layer 31 is the top bit of a 32-bit mask.
  cam->cullingMask = 1u << kPreviewLayer;
  preview->previewCamera = cam;

  auto pivot = [&](const char* name, float scale) {
    eng::GameObject* p = eng::NewObject(name, &root->transform());
    p->transform().SetLocalScale(glm::vec3(scale));
    p->transform().SetLocalEulerAngles({0.f, 60.f, 0.f});
    return &p->transform();
  };
  preview->weaponItemParentPosition = pivot("WeaponPivot", 1.f);
  preview->bulletItemParentPosition = pivot("BulletPivot", 2.3f);
  root->SetActive(false);  // the shop shows it while it is open
  return preview;
}

}  // namespace game
