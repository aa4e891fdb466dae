/*
 * Builds the combat templates out of primitives, or out of installed skin models, and wires the
 * player's rig from them. GetCombatTemplates runs Build when the stored rifle reference is empty
 * and otherwise returns the stored set; SetSkinModelSource empties that reference to force a
 * rebuild. Build works from the bottom up: effects first, then the bullets and shells that point
 * at them, then the guns that point at those. The skin source and the finished set share one Built
 * record, reached through RunServices. BuildPlayerRig fetches the templates itself, then completes
 * the tap area and the scope overlay, adding just what is not there yet.
 */
#include "game/combat/CombatTemplates.h"

#include <array>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/Bullets.h"
#include "game/combat/CameraController.h"
#include "game/combat/DestroyGun.h"
#include "game/combat/MouseLookSimple.h"
#include "game/combat/NormalGun.h"
#include "game/combat/PlayerController.h"
#include "game/combat/Scope.h"
#include "game/content/recipes/ParticlePresets.h"
#include "game/core/AutoDestructor.h"
#include "game/core/RunServices.h"

namespace game {

namespace {

namespace gfx = eng::gfx;

constexpr int kSkinCount = 10;

// What the run's templates are built from and what they are: the skin
// models the main scene chose, and the templates (they live in the run's
// engine). A current engine is needed.
struct Built {
  // Outlives a rebuild: Build reads it again, so new templates keep the models of the last
  // installed source.
  SkinModelSource skins;
  eng::Ref<NormalGun> rifle;  // empty: build (again) on next use
  // Filled by GetCombatTemplates; read it through that function, since its pointers are null
  // before the first build.
  CombatTemplates t;
};
Built& built() { return *RunServices::Find<Built>(); }

// Returns a reference, because SetSkinModelSource assigns through it.
SkinModelSource& skinSource() { return built().skins; }
// The source's counts apply only when it has a build function; its numbers alone change nothing.
// Any type other than WEAPON gets the bullet count.
int SkinCount(TypeEquipment type) {
  const SkinModelSource& s = skinSource();
  if (!s.build) return kSkinCount;
  return type == TypeEquipment::WEAPON ? s.weapons : s.bullets;
}

// Ten skins: one hue each, evenly around the colour wheel.
gfx::Color SkinColor(int i) {
  // h runs from 0 to below 6 for skins 0 to 9, one unit per sector of the wheel, and x is the
  // channel that rises or falls inside the sector. Skin 3 gives h = 1.8 and x = 0.2, so sector 1
  // yields {0.2, 1, 0}.
  const float h = static_cast<float>(i) / kSkinCount * 6.f;
  const float x = 1.f - std::abs(std::fmod(h, 2.f) - 1.f);
  std::array<float, 3> rgb{};
  switch (static_cast<int>(h)) {
    case 0: rgb = {1, x, 0}; break;
    case 1: rgb = {x, 1, 0}; break;
    case 2: rgb = {0, 1, x}; break;
    case 3: rgb = {0, x, 1}; break;
    case 4: rgb = {x, 0, 1}; break;
    default: rgb = {1, 0, x}; break;
  }
  // Squeezes each channel from 0..1 into 0.25..0.85, so no skin is pure black in a channel or
  // fully saturated. Skin 3 ends as (0.37, 0.85, 0.25).
  return {0.25f + 0.6f * rgb[0], 0.25f + 0.6f * rgb[1], 0.25f + 0.6f * rgb[2], 1.f};
}

// Makes a new material on each call, so recolouring one part leaves the others as they are.
std::shared_ptr<eng::Material> Mat(gfx::Color c, const char* shader = eng::shaders::Standard) {
  auto m = std::make_shared<eng::Material>(shader);
  m->SetColor(c);
  return m;
}

eng::GameObject* Part(const char* name, eng::Transform* parent, std::shared_ptr<eng::Mesh> mesh,
                      std::shared_ptr<eng::Material> mat, glm::vec3 pos, glm::vec3 euler = glm::vec3(0.f),
                      glm::vec3 scale = glm::vec3(1.f)) {
  eng::GameObject* g = eng::NewObject(name, parent);
  g->transform().SetLocalPosition(pos);
  g->transform().SetLocalEulerAngles(euler);
  g->transform().SetLocalScale(scale);
  g->AddComponent<eng::MeshFilter>(std::move(mesh));
  g->AddComponent<eng::MeshRenderer>(std::move(mat));
  return g;
}

// The bullet draws after the x-ray bodies' passes: it is not a wall, so a
// monster behind it keeps its plain look instead of showing through it.
void DrawAfterXray(eng::GameObject* g) {
  std::vector<eng::MeshRenderer*> renderers;
  g->GetComponentsInChildren(renderers, true);
  for (eng::MeshRenderer* r : renderers)
    for (auto& m : r->materials) {
      if (!m) continue;
      // Copied before it is changed: the same material may be held by other renderers, and the new
      // draw order must not reach them.
      m = std::make_shared<eng::Material>(*m);
      // The offset counts from the material's own queue, so for one based on Geometry the sum
      // lands at XrayVisible + 10. An offset the material already had is replaced, not added to.
      m->renderQueueOffset = eng::queue::XrayVisible + 10 - eng::queue::Geometry;
    }
}

// Recurses because SetLayer is called on one object at a time, and a skin model may be a deep
// tree.
void SetLayerDeep(eng::GameObject* g, int layer) {
  g->SetLayer(layer);
  for (int c = 0; c < g->transform().childCount(); ++c) SetLayerDeep(g->transform().GetChild(c)->gameObject(), layer);
}

eng::ParticleSystem* Effect(const char* name, game::content::ParticlePreset preset, bool pooled) {
  eng::GameObject* t = eng::NewTemplate(name);
  auto* ps = t->AddComponent<eng::ParticleSystem>();
  game::content::ApplyPreset(*ps, preset);
  // A pooled effect returns itself to the pool, so whoever spawns a copy does not have to clean it
  // up.
  if (pooled) {
    auto* life = t->AddComponent<AutoDestructor>();
    life->timeDestroy = 1.f;
    life->isPutToPool = true;
  }
  return ps;
}

eng::TextMesh* HeadshotMarker() {
  eng::GameObject* t = eng::NewTemplate("HeadshotMarker");
  // Zero scale keeps a fresh copy invisible until it is scaled for its distance.
  t->transform().SetLocalScale(glm::vec3(0.f));
  auto* text = t->AddComponent<eng::TextMesh>();
  text->text = "HEADSHOT x2";
  text->color = {1.f, 0.85f, 0.1f, 1.f};
  text->characterSize = 1.5f;  // at 30 m; ShowHeadshot scales it with the distance
  text->outlineWidth = 0.07f;
  text->outlineColor = {0.12f, 0.05f, 0.f, 1.f};
  return text;
}

// The rifle's bullet: a small solid sphere pushed by the shot, with the
// bullet camera behind it.
NormalBullet* RifleBullet(eng::ParticleSystem* blood, eng::ParticleSystem* dust) {
  eng::GameObject* t = eng::NewTemplate("NormalBullet");
  t->SetLayer(eng::layers::Bullet);
  auto* rb = t->AddComponent<eng::Rigidbody>();
  // Tied to the rifle's shootForce: 15 / 0.1 gives 150 m/s, so a new mass also means a new bullet
  // speed.
  rb->SetMass(0.1f);
  // Without gravity and drag the bullet keeps a straight line and a constant speed after the push.
  rb->SetUseGravity(false);
  rb->SetDrag(0.f);
  rb->SetContinuousCollision(true);  // 3 m per physics step: thin armour must still stop it
  auto* col = t->AddComponent<eng::SphereCollider>();
  col->SetRadius(0.15f);
  auto* b = t->AddComponent<NormalBullet>();
  b->BulletRigid = rb;
  b->bloodFx = blood;
  b->exploreFx = dust;
  // Larger than life: the bullet is the star of the last-shot view.
  auto capsule = eng::meshes::Capsule(0.25f, 1.4f);
  // Skins are appended in number order, so an index into bulletList is the skin number. Nothing
  // may be skipped here, or the later numbers would shift.
  for (int i = 0, n = SkinCount(TypeEquipment::BULLET); i < n; ++i) {
    const std::string name = "BulletSkin" + std::to_string(i);
    eng::GameObject* skin = nullptr;
    // The source may return null for a number; the coloured capsule then fills that place in the
    // list.
    if (const SkinModelSource& src = skinSource(); src.build) {
      skin = src.build(TypeEquipment::BULLET, i, &t->transform());
      if (skin) skin->name = name;
    }
    // The turn of 90 degrees about X lays the upright capsule along Z, the direction in which
    // source models face too.
    if (!skin) skin = Part(name.c_str(), &t->transform(), capsule, Mat(SkinColor(i)), glm::vec3(0.f), {90.f, 0.f, 0.f});
    // Done for both kinds of skin, since a source model arrives with whatever layers its content
    // gave it.
    SetLayerDeep(skin, eng::layers::Bullet);
    DrawAfterXray(skin);
    skin->SetActive(i == 0);
    b->bulletList.push_back(skin);
  }
  // As a child of the bullet the camera starts 1.5 behind it and 0.4 above.
  eng::GameObject* cam = eng::NewObject("BulletCam", &t->transform());
  cam->transform().SetLocalPosition({0.f, 0.4f, -1.5f});
  auto* view = cam->AddComponent<eng::Camera>();
  view->depth = 1.f;  // drawn over the main camera while it flies
  view->fieldOfView = 50.f;
  view->nearClipPlane = 0.05f;
  view->farClipPlane = 600.f;
  auto* follow = cam->AddComponent<BulletCameraController>();
  follow->bulletCam = view;
  // Stays off in ordinary flight; StartLastShotView gives the follower its target and then
  // switches this object on.
  cam->SetActive(false);
  b->BulletCam = cam;
  return b;
}

template <class ShellT>
ShellT* Shell(const char* name, std::shared_ptr<eng::Mesh> mesh, gfx::Color color, eng::ParticleSystem* blood,
              eng::ParticleSystem* explosion, bool spin) {
  // Written as a template because the shells have different component types while their body,
  // collider and model are set up alike.
  eng::GameObject* t = eng::NewTemplate(name);
  t->SetLayer(eng::layers::Bullet);
  auto* rb = t->AddComponent<eng::Rigidbody>();
  rb->SetMass(5.f);
  // Kinematic, unlike the rifle bullet: forces and gravity do not move a shell, so its motion has
  // to come from code.
  rb->SetKinematic(true);
  rb->SetContinuousCollision(true);
  auto* col = t->AddComponent<eng::SphereCollider>();
  col->SetRadius(0.5f);
  auto* s = t->AddComponent<ShellT>();
  s->BulletRigid = rb;
  s->bloodFx = blood;
  s->exploreFx = explosion;
  // The same amount as FireNoBullet::kDamage, but a separate constant: changing one does not
  // change the other.
  s->Damage = 100.f;
  // The visible mesh is a child, so BulletRotation and GrowAwayFromCamera sit on it and not on the
  // root that holds the body and collider.
  eng::GameObject* model = Part("Model", &t->transform(), std::move(mesh), Mat(color), glm::vec3(0.f));
  model->SetLayer(eng::layers::Bullet);
  if (spin) model->AddComponent<BulletRotation>();
  model->AddComponent<GrowAwayFromCamera>();
  DrawAfterXray(model);
  return s;
}

// A weapon body under the camera: a barrel and a stock, each a box.
void GunBody(eng::Transform* parent, gfx::Color color, float barrelLength, float bore) {
  // The box is 1.6 long and centred, so its front face is at z = 0.8, where the barrel begins. A
  // barrel of 1.8 is centred at 1.7 and ends at 2.6; one of 1.4 ends at 2.2. The muzzle flashes
  // are placed 0.2 beyond those ends, so a new length needs a new flash position.
  Part("Body", parent, eng::meshes::UnitBox(), Mat(color), {0.f, 0.f, 0.f}, glm::vec3(0.f), {0.35f, 0.45f, 1.6f});
  // Multiplying by 0.6 darkens the colour but scales alpha as well; the added 0.4 brings an alpha
  // of 1 back to 1.
  Part("Barrel", parent, eng::meshes::Cylinder(bore, barrelLength), Mat(color * 0.6f + gfx::Color(0, 0, 0, 0.4f)),
       {0.f, 0.1f, 0.8f + barrelLength * 0.5f}, {90.f, 0.f, 0.f});
}

eng::ParticleSystem* MuzzleFlashOn(eng::Transform* gun, glm::vec3 at) {
  eng::GameObject* fx = eng::NewObject("MuzzleFlash", gun);
  fx->transform().SetLocalPosition(at);
  auto* ps = fx->AddComponent<eng::ParticleSystem>();
  game::content::ApplyPreset(*ps, game::content::ParticlePreset::MuzzleFlash);
  // Set after ApplyPreset so that the preset cannot override it. The flash must wait for a shot
  // and not play when the weapon appears.
  ps->settings.playOnAwake = false;
  return ps;
}

// The weapon object rests at (1, -2.5, 1.4) under the camera, below the
// view; its model sits up and left of it so that the barrel shows in the
// lower right corner at rest.
eng::Transform* ModelRoot(eng::Transform* gun) {
  // HandWeaponModel finds this child by the name "Model" and mirrors it for left-handed play, here
  // from x = -0.62 to 0.62. The x must stay negative: zero is never mirrored, and a positive value
  // counts as already left-handed.
  eng::GameObject* model = eng::NewObject("Model", gun);
  model->transform().SetLocalPosition({-0.62f, 1.75f, 0.9f});
  model->transform().SetLocalEulerAngles({-4.f, -6.f, 0.f});
  model->transform().SetLocalScale(glm::vec3(0.5f));
  return &model->transform();
}

NormalGun* Rifle(NormalBullet* bullet, eng::ParticleSystem* blood, eng::TextMesh* marker) {
  eng::GameObject* t = eng::NewTemplate("NormalGun");
  auto* gun = t->AddComponent<NormalGun>();
  gun->bullet = bullet;
  gun->bloodFx = blood;
  gun->x2Pref = marker;
  gun->shootForce = 15.f;  // 150 m/s for the 0.1 kg bullet
  eng::Transform* model = ModelRoot(&t->transform());
  // Same rule as for the bullet: the index in gunList is the skin number, and only skin 0 starts
  // active.
  for (int i = 0, n = SkinCount(TypeEquipment::WEAPON); i < n; ++i) {
    const std::string name = "GunSkin" + std::to_string(i);
    eng::GameObject* skin = nullptr;
    if (const SkinModelSource& src = skinSource(); src.build) {
      skin = src.build(TypeEquipment::WEAPON, i, model);
      // Its middle where the stand-in's was: the muzzle ends by the flash.
      if (skin) skin->name = name, skin->transform().SetLocalPosition({0.f, 0.05f, 0.85f});
    }
    if (!skin) {
      skin = eng::NewObject(name, model);
      GunBody(&skin->transform(), SkinColor(i), 1.8f, 0.06f);
      Part("Scope", &skin->transform(), eng::meshes::Cylinder(0.09f, 0.9f), Mat({0.1f, 0.1f, 0.12f, 1.f}),
           {0.f, 0.35f, 0.3f}, {90.f, 0.f, 0.f});
    }
    skin->SetActive(i == 0);
    gun->gunList.push_back(skin);
  }
  // Hangs on the model root and not on a skin, so one flash serves whichever skin is active.
  gun->fireFx = MuzzleFlashOn(model, {0.f, 0.1f, 2.8f});
  return gun;
}

// The type must match the shell, because it also selects the firing strategy when the weapon
// starts. The shell comes in as BaseBullet so that plasma, which is no DestroyBullet in the
// template set, fits as well.
DestroyGun* HeavyGun(const char* name, GunTypeName type, BaseBullet* shell, gfx::Color color, float bore) {
  eng::GameObject* t = eng::NewTemplate(name);
  auto* gun = t->AddComponent<DestroyGun>();
  gun->destroyGunType = type;
  gun->bullet = shell;
  eng::Transform* model = ModelRoot(&t->transform());
  GunBody(model, color, 1.4f, bore);
  gun->fireFx = MuzzleFlashOn(model, {0.f, 0.1f, 2.4f});
  return gun;
}

CombatTemplates Build() {
  CombatTemplates c;
  // The order of these steps matters: each pointer is copied into the next object as it is built,
  // so an effect made later than its bullet would be stored there as null.
  c.blood = Effect("BloodFx", game::content::ParticlePreset::Blood, true);
  // One object a copy, like every pooled effect: an effect made of more
  // objects would change how many objects play makes, and with it the order
  // the world's later objects take (the seeded play).
  c.dust = Effect("DustFx", game::content::ParticlePreset::Dust, true);
  c.explosion = Effect("ExplosionFx", game::content::ParticlePreset::Explosion, true);
  // A pooled effect of its own, apart from the flash child that each gun carries.
  c.muzzleFlash = Effect("MuzzleFlashFx", game::content::ParticlePreset::MuzzleFlash, true);
  c.headshotMarker = HeadshotMarker();
  c.rifleBullet = RifleBullet(c.blood, c.dust);
  c.cannonShell = Shell<CannonBullet>("CannonBullet", eng::meshes::Sphere(0.4f), {0.15f, 0.15f, 0.15f, 1.f}, c.blood,
                                      c.explosion, false);
  c.bazookaShell = Shell<BazookaBullet>("BazookaBullet", eng::meshes::Capsule(0.25f, 1.2f), {0.3f, 0.4f, 0.2f, 1.f},
                                        c.blood, c.explosion, true);
  c.b52Shell = Shell<B52Bullet>("B52Bullet", eng::meshes::Capsule(0.4f, 1.6f), {0.35f, 0.35f, 0.4f, 1.f}, c.blood,
                                c.explosion, false);
  c.plasmaBullet = Shell<PlasmaBullet>("PlasmaBullet", eng::meshes::Sphere(0.3f), {0.3f, 0.9f, 1.f, 1.f}, c.blood,
                                       c.explosion, false);
  c.rifle = Rifle(c.rifleBullet, c.blood, c.headshotMarker);
  c.cannon = HeavyGun("CannonGun", GunTypeName::Cannon, c.cannonShell, {0.3f, 0.3f, 0.32f, 1.f}, 0.3f);
  c.bazooka = HeavyGun("BazookaGun", GunTypeName::Bazooka, c.bazookaShell, {0.35f, 0.45f, 0.25f, 1.f}, 0.25f);
  c.plasma = HeavyGun("PlasmaGun", GunTypeName::Plasma, c.plasmaBullet, {0.2f, 0.6f, 0.85f, 1.f}, 0.18f);
  c.b52 = HeavyGun("B52Gun", GunTypeName::B52, c.b52Shell, {0.45f, 0.45f, 0.5f, 1.f}, 0.2f);
  return c;
}

// The scope picture: clear inside a circle with a soft rim, dark outside,
// with a thin crosshair.
std::shared_ptr<const eng::ui::Sprite> LensSprite() {
  constexpr int n = 256;
  auto img = std::make_shared<gfx::Image>(n, n, gfx::Color(0.f));
  eng::gfx::Rgba8* px = img->data();
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      // Maps pixel centres to -1..1. With 256 pixels none falls exactly on 0; the nearest are at
      // about 0.0039 on either side.
      const float u = (x + 0.5f) / n * 2.f - 1.f, v = (y + 0.5f) / n * 2.f - 1.f;
      const float r = std::sqrt(u * u + v * v);
      // Alpha is 0 up to radius 0.9, 0.5 at 0.93 and 1 from 0.96, so the picture is already solid
      // where it meets the bands.
      float a = std::clamp((r - 0.9f) / 0.06f, 0.f, 1.f);
      // 0.006 takes in the two middle pixel rows or columns (0.0039) and leaves out the next ones
      // (0.0117). A limit below 0.0039 would make the crosshair vanish.
      const bool cross = (std::abs(u) < 0.006f || std::abs(v) < 0.006f) && r < 0.9f;
      // Thickens the four arms from 0.3 outwards to six pixels, leaving the thin cross in the
      // middle.
      const bool ticks = (std::abs(u) < 0.02f && std::abs(v) > 0.3f) || (std::abs(v) < 0.02f && std::abs(u) > 0.3f);
      if (cross || (ticks && r < 0.9f)) a = 1.f;
      px[y * n + x] = eng::gfx::ToRgba8(gfx::Color(0.02f, 0.02f, 0.02f, a));
    }
  }
  return eng::ui::Sprite::Create(std::move(img), {}, glm::vec4(0.f), "ScopeLens");
}

eng::ui::Image* OverlayImage(const char* name, eng::ui::RectTransform* parent) {
  eng::ui::RectTransform* rt = eng::ui::NewUiObject(name, parent);
  auto* img = rt->gameObject()->AddComponent<eng::ui::Image>();
  // Alpha starts at 0, so an overlay image shows nothing until its alpha is raised.
  img->color = {0.02f, 0.02f, 0.02f, 0.f};
  // The overlay covers the screen and must not catch touches meant for what lies beneath it.
  img->raycastTarget = false;
  return img;
}

// A drawn scope overlay filling the screen: a square lens in the middle and
// dark bands above and below it.
void DrawnOverlay(eng::GameObject* overlay, Scope* scope) {
  // The overlay must already have its RectTransform; BuildPlayerRig adds one before calling this.
  auto* root = overlay->GetComponent<eng::ui::RectTransform>();
  eng::ui::Image* top = OverlayImage("Top", root);
  top->rectTransform()->SetAnchors({0.f, 0.5f}, {1.f, 1.f});
  top->rectTransform()->pivot = {0.5f, 1.f};
  // The anchors span the upper half, so the height is half the parent's minus 540, which is half
  // the lens. On a parent 1920 high the band is 960 - 540 = 420, ending just where the lens
  // begins.
  top->rectTransform()->sizeDelta = {0.f, -540.f};
  eng::ui::Image* bottom = OverlayImage("Bottom", root);
  bottom->rectTransform()->SetAnchors({0.f, 0.f}, {1.f, 0.5f});
  bottom->rectTransform()->pivot = {0.5f, 0.f};
  bottom->rectTransform()->sizeDelta = {0.f, -540.f};
  eng::ui::Image* lens = OverlayImage("Lens", root);
  lens->rectTransform()->Place({0.5f, 0.5f}, {0.f, 0.f}, {1080.f, 1080.f});
  lens->sprite = LensSprite();
  // The sprite carries its own dark colour, so the tint goes to white; alpha stays 0 like the
  // bands'.
  lens->color.r = lens->color.g = lens->color.b = 1.f;
  scope->scopeImgList = {top, bottom, lens};
}

}  // namespace

// The list is kept by hand: a new combat component needs its own line here to be registered.
void RegisterCombatComponents() {
  using eng::ComponentRegistry;
  ComponentRegistry::Register<PlayerController>();
  ComponentRegistry::Register<Scope>();
  ComponentRegistry::Register<MouseLookSimple>();
  ComponentRegistry::Register<BaseGun>();
  ComponentRegistry::Register<NormalGun>();
  ComponentRegistry::Register<DestroyGun>();
  ComponentRegistry::Register<BaseBullet>();
  ComponentRegistry::Register<NormalBullet>();
  ComponentRegistry::Register<DestroyBullet>();
  ComponentRegistry::Register<BazookaBullet>();
  ComponentRegistry::Register<CannonBullet>();
  ComponentRegistry::Register<B52Bullet>();
  ComponentRegistry::Register<PlasmaBullet>();
  ComponentRegistry::Register<BulletRotation>();
  ComponentRegistry::Register<GrowAwayFromCamera>();
  ComponentRegistry::Register<CameraController>();
  ComponentRegistry::Register<BulletCameraController>();
  ComponentRegistry::Register<TimeController>();
}

void SetSkinModelSource(SkinModelSource source) {
  skinSource() = std::move(source);
  // Pointers taken from the earlier set are not updated, the player's weapon table included.
  // Install the source before BuildPlayerRig, or build the rig again afterwards.
  built().rifle.reset();  // rebuilt with the new models on next use
}

DestroyGun* CombatTemplates::DestroyGunFor(GunTypeName type) const {
  switch (type) {
    case GunTypeName::Cannon: return cannon;
    case GunTypeName::Bazooka: return bazooka;
    case GunTypeName::Plasma: return plasma;
    case GunTypeName::B52: return b52;
    // Normal ends here too; BuildPlayerRig enters the rifle in the weapon table separately.
    default: return nullptr;
  }
}

const CombatTemplates& GetCombatTemplates() {
  Built& b = built();
  // The rifle stands for the whole set: it is built after all the effects and bullets, and the
  // reference is filled only once Build has returned.
  if (!b.rifle) {
    b.t = Build();
    b.rifle = b.t.rifle;
  }
  // Refers to the stored record, so a later rebuild replaces the contents behind a reference the
  // caller has kept.
  return b.t;
}

// Can run again on the same objects: each component is looked up before it is added. A null player
// does nothing, and a null mainCamera leaves the player's camera as it was.
void BuildPlayerRig(PlayerController* player, eng::GameObject* mainCamera, eng::Ref<eng::GameObject>* scopeUI) {
  if (!player) return;
  const CombatTemplates& t = GetCombatTemplates();
  player->dataGun.Set(GunTypeName::Normal, t.rifle);
  for (GunTypeName g : {GunTypeName::Cannon, GunTypeName::Bazooka, GunTypeName::Plasma, GunTypeName::B52})
    player->dataGun.Set(g, t.DestroyGunFor(g));
  if (mainCamera)
    if (auto* cam = mainCamera->GetComponent<eng::Camera>()) player->m_camera = cam;

  // The tap area: a transparent full-screen image on the lowest canvas.
  eng::GameObject* area = player->TapArea.get();
  if (!area) {
    // Being a child of the player, the tap area goes inactive with it, as happens when the
    // last-shot view starts.
    area = eng::NewObject("TapArea", player->transform());
    player->TapArea = area;
  }
  if (!area->GetComponent<eng::ui::RectTransform>()) area->AddComponent<eng::ui::RectTransform>();
  // The sort order is set only on a canvas made here; one that already exists keeps its own.
  if (!area->GetComponent<eng::ui::Canvas>()) area->AddComponent<eng::ui::Canvas>()->sortOrder = -100;
  auto* img = area->GetComponent<eng::ui::Image>();
  if (!img) img = area->AddComponent<eng::ui::Image>();
  img->color = {0.f, 0.f, 0.f, 0.f};
  // Off on every call, even if the image was there before; touches reach the area only after other
  // code turns this on.
  img->raycastTarget = false;
  if (!area->GetComponent<eng::ui::PointerEvents>()) area->AddComponent<eng::ui::PointerEvents>();

  // The scope overlay.
  if (!scopeUI) return;
  eng::GameObject* scopeHolder = scopeUI->get();
  if (!scopeHolder) {
    eng::ui::RectTransform* holder = eng::ui::NewUiObject("ScopeUI");
    holder->gameObject()->AddComponent<eng::ui::Canvas>()->sortOrder = 5;  // over the view, under the screens
    holder->gameObject()->SetActive(false);                                // the in-game state shows it
    scopeHolder = holder->gameObject();
    *scopeUI = scopeHolder;
  }
  eng::GameObject* overlay = nullptr;
  bool drawn = false;
  // Only the first child is considered; further children of the holder are left alone.
  if (scopeHolder->transform().childCount() > 0) {
    overlay = scopeHolder->transform().GetChild(0)->gameObject();
  } else {
    overlay = eng::NewObject("ScopeOverlay", &scopeHolder->transform());
    drawn = true;
  }
  if (!overlay->GetComponent<eng::ui::RectTransform>()) overlay->AddComponent<eng::ui::RectTransform>();
  // A holder without a RectTransform is no UI element, so the overlay under it needs a canvas of
  // its own.
  if (!scopeHolder->GetComponent<eng::ui::RectTransform>() && !overlay->GetComponent<eng::ui::Canvas>())
    overlay->AddComponent<eng::ui::Canvas>()->sortOrder = 10;
  overlay->GetComponent<eng::ui::RectTransform>()->Stretch();
  Scope* scope = overlay->GetComponent<Scope>();
  if (!scope) scope = overlay->AddComponent<Scope>();
  scope->player = player;
  // An existing child without any image gets the drawn overlay too. On a second call the overlay
  // drawn earlier is found with its three images and takes the other branch, so nothing is drawn
  // twice.
  if (drawn || overlay->GetComponentInChildren<eng::ui::Image>(true) == nullptr) {
    DrawnOverlay(overlay, scope);
  } else {
    std::vector<eng::ui::Image*> images;
    overlay->GetComponentsInChildren(images, true);
    // Replaces the list instead of appending, so a repeated call leaves no duplicates.
    scope->scopeImgList.assign(images.begin(), images.end());
  }
  player->scopeOverlay = overlay;
}

}  // namespace game
