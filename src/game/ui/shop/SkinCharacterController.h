#pragma once
// The shop's turning preview: one weapon skin model and one bullet skin
// model, each on a turntable pivot, drawn by a camera of their own into the
// shop's preview window (the screen leaves that window open, so the models
// show under the interface, lit by the same sun as play).
//
// The preview lives far below the battlefield on a layer of its own: the
// play cameras never see it and the preview camera sees nothing else. The
// camera is on only while the preview object is active (the shop shows it).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Enums.h"

namespace eng {
class Camera;
}

namespace game {

class SkinCharacterController : public eng::Component {
  ENG_COMPONENT(SkinCharacterController)
 public:
  // The preview's own layer; no other object uses it.
  static constexpr int kPreviewLayer = 31;
  // Where the preview stands: far below the maps, out of every play camera's reach.
  static constexpr float kDepth = -5000.f;

  // ---- Scene wiring ----
  eng::Ref<eng::Transform> weaponItemParentPosition;  // turntable of the weapon model
  eng::Ref<eng::Transform> bulletItemParentPosition;  // turntable of the bullet model
  eng::Ref<eng::Camera> previewCamera;
  eng::Ref<eng::ui::RectTransform> previewWindow;  // the screen area the camera draws into

  // ---- State ----
  eng::Ref<eng::GameObject> WeaponDisplayItem;
  eng::Ref<eng::GameObject> BulletDisplayItem;
  int idWeapon = 0;
  int idBullet = 0;
  eng::MaterialPropertyBlock block;

  void InitHat();
  void InitSkin();
  void Init() {
    InitHat();
    InitSkin();
  }
  void ChangeSkin(TypeEquipment typeEquipment, int id);
  void ChangeWeapon(int id);
  void ChangeBullet(int id);

  // Builds the preview rig (pivots, camera, pedestal) in the active scene.
  static SkinCharacterController* Build();

  void FixedUpdate() override;
  void LateUpdate() override;
  void Fields(eng::FieldVisitor& v) override;

 private:
  void Change(TypeEquipment type, int id, eng::Ref<eng::GameObject>& shown, eng::Transform* pivot);
};

}  // namespace game
