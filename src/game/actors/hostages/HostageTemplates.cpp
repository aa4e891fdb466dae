/*
 * Builds the hostage, coin, coin text and coin burst templates in code and hands them out by name.
 * Get looks in the run's store first and builds a template only when it is not there. Builders ask
 * Get for the templates they refer to, so asking for a coin burst also builds its coin and the
 * coin's text. The animation clips and the ragdoll both find bones by their path below the root,
 * such as Hips/Spine/LeftArm, so a bone renamed in BuildHostage must be renamed in both. Materials
 * and the animator controller are static and outlive a run, while the templates belong to one.
 */
#include "game/actors/hostages/HostageTemplates.h"

#include <map>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/Ragdoll.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/TextMesh.h"
#include "game/actors/hostages/BaseHostage.h"
#include "game/actors/hostages/CoinRagdoll.h"
#include "game/actors/hostages/CoinTextUI.h"
#include "game/actors/hostages/Emoji.h"
#include "game/actors/hostages/EmojiTextures.h"
#include "game/actors/hostages/EnemyCoin.h"
#include "game/actors/hostages/HeathBar.h"
#include "game/content/recipes/ParticlePresets.h"
#include "game/core/AutoDestructor.h"
#include "game/core/RunServices.h"

namespace game {

namespace {

using eng::gfx::Hex;

// ---------------------------------------------------------------- the figure

// Heights in metres: hips at 0.95, head top at about 1.75.
constexpr float kHipsHeight = 0.95f;
// Shared by the leg mesh and the leg's ragdoll capsule, so the two stay the same size.
constexpr float kLegLength = 0.9f;
// Used for the ragdoll only; the visible arm is made of a sleeve and a hand that together cover
// about this length.
constexpr float kArmLength = 0.6f;

// Makes a new material on every call, so callers keep the result in a static to share it.
std::shared_ptr<eng::Material> Standard(uint32_t rgb, const char* name) {
  auto m = std::make_shared<eng::Material>(eng::shaders::Standard);
  m->name = name;
  m->SetColor(Hex(rgb));
  return m;
}

// Adds a joint at an offset from its parent joint. It gets no rotation, so limbs hang straight
// down in the rest pose and the clips' angles count from there.
eng::Transform* Bone(const char* name, eng::Transform* parent, glm::vec3 local) {
  eng::GameObject* g = eng::NewObject(name, parent);
  g->SetLayer(eng::layers::Hostage);
  g->transform().SetLocalPosition(local);
  return &g->transform();
}

// Hangs a mesh on a child object of the bone, not on the bone itself, so the mesh can sit off the
// joint and still swing around it.
eng::MeshRenderer* Piece(const char* name, eng::Transform* bone, std::shared_ptr<eng::Mesh> mesh, glm::vec3 local,
                         std::shared_ptr<eng::Material> material) {
  eng::GameObject* g = eng::NewObject(name, bone);
  g->SetLayer(eng::layers::Hostage);
  g->transform().SetLocalPosition(local);
  g->AddComponent<eng::MeshFilter>(std::move(mesh));
  return g->AddComponent<eng::MeshRenderer>(std::move(material));
}

// Takes degrees; glm builds the quaternion from radians.
glm::quat Euler(float x, float y, float z) { return glm::quat(glm::radians(glm::vec3(x, y, z))); }

// "Wave" before the level starts, two idle variants, and the run to cover.
std::shared_ptr<eng::AnimatorController> HostageController() {
  static std::shared_ptr<eng::AnimatorController> controller = [] {
    auto wave = std::make_shared<eng::AnimationClip>("Wave", true);
    // An angle of 0 leaves the arm hanging, so 140 to 170 degrees about Z holds it overhead. The
    // first and last keys are equal here and in the other moving clips, so a repeat starts without
    // a jump.
    for (auto [t, a] : {std::pair{0.f, 140.f}, {0.35f, 170.f}, {0.7f, 140.f}})
      wave->AddRotationKey("Hips/Spine/RightArm", t, Euler(0, 0, a));
    wave->AddRotationKey("Hips/Spine/LeftArm", 0.f, Euler(0, 0, -8));

    auto idle0 = std::make_shared<eng::AnimationClip>("Idle0", true);  // breathing
    for (auto [t, a] : {std::pair{0.f, 0.f}, {1.f, 4.f}, {2.f, 0.f}}) {
      // At 1 s the spine tips 4 degrees and the arms open from 6 to 10 degrees; at 2 s everything
      // is back where it began.
      idle0->AddRotationKey("Hips/Spine", t, Euler(a, 0, 0));
      idle0->AddRotationKey("Hips/Spine/LeftArm", t, Euler(0, 0, -6 - a));
      idle0->AddRotationKey("Hips/Spine/RightArm", t, Euler(0, 0, 6 + a));
    }
    auto idle1 = std::make_shared<eng::AnimationClip>("Idle1", true);  // looking around
    for (auto [t, a] : {std::pair{0.f, 0.f}, {0.8f, 30.f}, {1.6f, 0.f}, {2.4f, -30.f}, {3.2f, 0.f}})
      idle1->AddRotationKey("Hips/Spine/Head", t, Euler(0, a, 0));
    idle1->AddRotationKey("Hips/Spine/LeftArm", 0.f, Euler(-40, 0, -25));
    idle1->AddRotationKey("Hips/Spine/RightArm", 0.f, Euler(-40, 0, 25));

    auto hide = std::make_shared<eng::AnimationClip>("Hide", true);  // running, arms pumping
    // The sign s swaps the sides every 0.3 s. Each arm turns against the leg on its own side: at 0
    // s the left leg is at 35 and the left arm at -40, at 0.3 s they are at -35 and 40.
    for (auto [t, s] : {std::pair{0.f, 1.f}, {0.3f, -1.f}, {0.6f, 1.f}}) {
      hide->AddRotationKey("Hips/LeftUpLeg", t, Euler(35 * s, 0, 0));
      hide->AddRotationKey("Hips/RightUpLeg", t, Euler(-35 * s, 0, 0));
      hide->AddRotationKey("Hips/Spine/LeftArm", t, Euler(-40 * s, 0, -10));
      hide->AddRotationKey("Hips/Spine/RightArm", t, Euler(40 * s, 0, 10));
      hide->AddRotationKey("Hips/Spine", t, Euler(12, 0, 0));
    }

    auto c = std::make_shared<eng::AnimatorController>("Hostage");
    c->AddTrigger("Idle");
    c->AddTrigger("Hide");
    // Read together with the Idle trigger, so it has to be set before the trigger fires. A value
    // other than 0 or 1 matches no transition and leaves the hostage in its current pose.
    c->AddInt("idleIndex");
    c->AddState("Wave", wave);
    c->AddState("Idle0", idle0);
    c->AddState("Idle1", idle1);
    c->AddState("Hide", hide);
    c->SetDefaultState("Wave");
    // "Idle" keeps firing while the hostage stands; only a hostage that is
    // not standing yet changes pose on it, so the variant drawn first stays.
    for (const char* from : {"Wave", "Hide"}) {
      c->AddTransition(from, "Idle0").If("Idle").Equals("idleIndex", 0).Duration(0.2f);
      c->AddTransition(from, "Idle1").If("Idle").Equals("idleIndex", 1).Duration(0.2f);
    }
    // The only way out of Idle0 and Idle1, which have no transitions of their own.
    c->AddAnyStateTransition("Hide").If("Hide").Duration(0.15f);
    return c;
  }();
  return controller;
}

// Builds either hostage; onBuilding changes nothing but the flag that makes the hostage depend on
// the roof under it. The skeleton comes first because the animator and the ragdoll work on its
// bones, and BaseHostage comes last because its fields point at the parts made before it.
eng::GameObject* BuildHostage(std::string_view name, bool onBuilding) {
  eng::GameObject* root = eng::NewTemplate(std::string(name));
  root->SetLayer(eng::layers::Hostage);

  // Static, so both hostage templates share one set of materials.
  static const auto skin = Standard(0xF1C27D, "HostageSkin");
  static const auto shirt = Standard(0x2E86DE, "HostageShirt");
  static const auto trousers = Standard(0x34495E, "HostageTrousers");
  static const auto hair = Standard(0x4A2C17, "HostageHair");
  static const auto dead = Standard(0x7F8C8D, "HostageDead");

  // Offsets add up along the chain: the spine joint is at 0.95 + 0.1 = 1.05 m, the head joint at
  // 1.57 m, the shoulders at 1.5 m and the leg joints at 0.93 m.
  eng::Transform* hips = Bone("Hips", &root->transform(), {0, kHipsHeight, 0});
  eng::Transform* spine = Bone("Spine", hips, {0, 0.1f, 0});
  eng::Transform* head = Bone("Head", spine, {0, 0.52f, 0});
  eng::Transform* leftArm = Bone("LeftArm", spine, {-0.24f, 0.45f, 0});
  eng::Transform* rightArm = Bone("RightArm", spine, {0.24f, 0.45f, 0});
  eng::Transform* leftLeg = Bone("LeftUpLeg", hips, {-0.1f, -0.02f, 0});
  eng::Transform* rightLeg = Bone("RightUpLeg", hips, {0.1f, -0.02f, 0});

  // The only renderer kept, since it is the one hostageRenderer names: the death material replaces
  // the shirt on the torso, not the sleeves or the other pieces.
  eng::MeshRenderer* body = Piece("Body", spine, eng::meshes::Capsule(0.17f, 0.6f), {0, 0.25f, 0}, shirt);
  Piece("Pelvis", hips, eng::meshes::Box({0.32f, 0.2f, 0.2f}), {0, 0.02f, 0}, trousers);
  Piece("Face", head, eng::meshes::Sphere(0.15f), {0, 0.13f, 0}, skin);
  Piece("Hair", head, eng::meshes::Sphere(0.155f), {0, 0.18f, -0.03f}, hair);
  for (eng::Transform* arm : {leftArm, rightArm}) {
    // The sleeve runs from 0.03 above the shoulder to 0.27 below it and the hand from 0.26 to 0.58
    // below, so they overlap slightly and no gap shows.
    Piece("Sleeve", arm, eng::meshes::Capsule(0.065f, 0.3f), {0, -0.12f, 0}, shirt);
    Piece("Hand", arm, eng::meshes::Capsule(0.055f, 0.32f), {0, -0.42f, 0}, skin);
  }
  for (eng::Transform* leg : {leftLeg, rightLeg})
    Piece("Leg", leg, eng::meshes::Capsule(0.08f, kLegLength), {0, -kLegLength * 0.5f, 0}, trousers);

  auto* animator = root->AddComponent<eng::Animator>();
  animator->SetController(HostageController());

  // Contacts: a kinematic body moved with the hostage and a trigger volume
  // that hears monsters' bodies and killer objects of any kind.
  auto* rb = root->AddComponent<eng::Rigidbody>();
  rb->SetKinematic(true);
  rb->SetUseGravity(false);
  auto* col = root->AddComponent<eng::CapsuleCollider>();
  col->SetRadius(0.35f);
  col->SetHeight(1.8f);
  // Half the height, which stands the capsule on the root's origin at the hostage's feet.
  col->SetCenter({0, 0.9f, 0});
  col->SetTrigger(true);
  // Its own ragdoll sits inside it and is of no interest to it.
  col->SetIgnoresOwnHierarchy(true);

  // Full speed is reached in about 0.2 s (2.5 / 12), and the walk counts as finished within half a
  // metre of the target.
  auto* agent = root->AddComponent<eng::NavMeshAgent>();
  agent->speed = 2.5f;
  agent->acceleration = 12.f;
  agent->angularSpeed = 360.f;
  agent->stoppingDistance = 0.5f;
  agent->radius = 0.3f;
  agent->height = 1.8f;

  // The ragdoll: kinematic while animated; limp once let go.
  eng::GameObject* puppet = eng::NewObject("puppetObj", &root->transform());
  puppet->SetLayer(eng::layers::Hostage);
  auto* ragdoll = puppet->AddComponent<eng::Ragdoll>();
  // Built against the root and not against puppet, because the bone paths start at Hips, a child
  // of the root.
  ragdoll->Build(HostageTemplates::HostageRagdoll(), &root->transform());
  ragdoll->SetPinWeight(0.f);
  ragdoll->muscleWeight = 0.1f;
  ragdoll->SetKinematic(true);

  // The mood emoji over the head.
  eng::GameObject* emojiGo = eng::NewObject("Emoji", &root->transform());
  // High enough to clear the hair: its top is at 1.57 + 0.18 + 0.155 = 1.905 m, and an icon 0.8 m
  // high centred at 2.35 m reaches down to 1.95 m.
  emojiGo->transform().SetLocalPosition({0, 2.35f, 0});
  auto* emoji = emojiGo->AddComponent<eng::ParticleSystem>();
  game::content::ApplyPreset(*emoji, game::content::ParticlePreset::Emoji);
  // Set after the preset is applied, so these values replace the preset's.
  emoji->settings.startSize = {0.8f, 0.8f};
  emoji->settings.sendStoppedMessage = false;
  emoji->material->SetTexture("_MainTex", EmojiTexture(DefaultEmojiTable().HappyEmojiIcon.front()));

  auto* hostage = root->AddComponent<BaseHostage>();
  hostage->hostageAgent = agent;
  hostage->hostageAnimator = animator;
  hostage->hostageCol = col;
  hostage->targetLayer = eng::LayerMask::Bit(eng::layers::BodyPart) | eng::LayerMask::Bit(eng::layers::HostageKiller);
  hostage->hostageRenderer = body;
  hostage->deathMaterial = dead;
  hostage->emojiFx = emoji;
  hostage->isOnBuildingState = onBuilding;
  return root;
}

// ---------------------------------------------------------------- coins

eng::GameObject* BuildCoinText() {
  eng::GameObject* root = eng::NewTemplate(std::string(HostageTemplates::kCoinTextUI));
  auto* text = root->AddComponent<eng::TextMesh>();
  // A placeholder; the coin that sends the text up supplies the number.
  text->text = "+0";
  text->characterSize = 0.9f;
  text->color = Hex(0xFFD23F);
  root->AddComponent<Emoji>();  // faces the camera
  root->AddComponent<CoinTextUI>()->coinTxt = text;
  return root;
}

eng::GameObject* BuildCoin() {
  eng::GameObject* root = eng::NewTemplate(std::string(HostageTemplates::kEnemyCoin));
  static const auto gold = [] {
    auto m = Standard(0xFFC933, "Coin");
    m->SetColor(eng::props::Emission, Hex(0x664400));
    return m;
  }();
  // The disc is a child so that its tilt stays apart from the root, which carries the body, the
  // collider and the spin.
  eng::GameObject* disc = eng::NewObject("Disc", &root->transform());
  disc->transform().SetLocalRotation(Euler(90, 0, 0));  // stands on its edge, spinning about Y
  disc->AddComponent<eng::MeshFilter>(eng::meshes::Cylinder(0.35f, 0.08f));
  disc->AddComponent<eng::MeshRenderer>(gold);
  auto* rb = root->AddComponent<eng::Rigidbody>();
  rb->SetMass(0.05f);
  // The coin hangs where it was spawned until CoinRagdoll::DropCoin turns this off and pushes it.
  // DropCoin finds the body through CoinRb and skips a coin that has none.
  rb->SetKinematic(true);
  // Left solid, not a trigger, because EnemyCoin hears its landing through OnCollisionEnter.
  root->AddComponent<eng::SphereCollider>()->SetRadius(0.3f);
  auto* coin = root->AddComponent<EnemyCoin>();
  coin->CoinRb = rb;
  // Builds the text template now if this run has none yet.
  coin->coinTextUIPrefab = HostageTemplates::Get(HostageTemplates::kCoinTextUI);
  return root;
}

eng::GameObject* BuildCoinBurst() {
  eng::GameObject* root = eng::NewTemplate(std::string(HostageTemplates::kCoinBurst));
  auto* burst = root->AddComponent<CoinRagdoll>();
  burst->coinPrefab = HostageTemplates::Get(HostageTemplates::kEnemyCoin);
  burst->coinsOnEnable = 6;
  // CoinDrop::Burst overwrites this with the amount it paid. With 50 over 6 coins each gets 8 and
  // the remainder of 2 goes to the first two, so the texts read 9, 9, 8, 8, 8, 8.
  burst->coinsShown = 50;  // what a coin carrier pays
  auto* ttl = root->AddComponent<AutoDestructor>();
  // Same length as CoinDrop::kBurstSeconds; change them together. Going back to the pool disables
  // the burst, and its OnDisable then returns the coins as well.
  ttl->timeDestroy = 5.f;
  ttl->isPutToPool = true;
  return root;
}

// ---------------------------------------------------------------- store

// Built once per run (they live in its engine's template store).
struct Store {
  // Holds references, not ownership: an entry whose template has been destroyed reads as empty,
  // and Get builds it again.
  std::map<std::string, eng::Ref<eng::GameObject>, std::less<>> built;
};

}  // namespace

// Also registers HeathBar, which none of these templates carries.
void RegisterHostageComponents() {
  eng::ComponentRegistry::Register<BaseHostage>();
  eng::ComponentRegistry::Register<EnemyCoin>();
  eng::ComponentRegistry::Register<CoinTextUI>();
  eng::ComponentRegistry::Register<CoinRagdoll>();
  eng::ComponentRegistry::Register<Emoji>();
  eng::ComponentRegistry::Register<HeathBar>();
}

// Describes the bodies by the same paths BuildHostage gives its bones. Parents are listed before
// their children, and the masses add up to 11, of which hips and spine take 3 each.
eng::RagdollDesc HostageTemplates::HostageRagdoll() {
  eng::RagdollDesc d;
  d.layer = eng::layers::Hostage;
  // Every body but the hips is a capsule with the same joint: the axis runs along the limb, which
  // may twist 15 degrees and swing 40 to either side.
  auto capsule = [&](std::string bone, std::string parent, glm::vec3 center, float radius, float height, float mass) {
    eng::RagdollBoneDesc b;
    b.bone = std::move(bone);
    b.parent = std::move(parent);
    b.center = center;
    b.radius = radius;
    b.height = height;
    b.mass = mass;
    b.jointAxis = {0, 1, 0};
    b.twistLimit = 15.f;
    b.swing1Limit = 40.f;
    b.swing2Limit = 40.f;
    d.bones.push_back(b);
  };
  // Filled in by hand because it is a box, the size of the pelvis mesh, and as the top of the
  // chain it names no parent.
  eng::RagdollBoneDesc hips;
  hips.bone = "Hips";
  hips.shape = eng::RagdollShape::Box;
  hips.size = {0.32f, 0.2f, 0.2f};
  hips.mass = 3.f;
  d.bones.push_back(hips);
  capsule("Hips/Spine", "Hips", {0, 0.25f, 0}, 0.17f, 0.6f, 3.f);
  capsule("Hips/Spine/Head", "Hips/Spine", {0, 0.13f, 0}, 0.14f, 0.3f, 1.f);
  // The centre lies 0.27 below the shoulder (0.6 * 0.45), so the capsule covers 0.03 above it to
  // 0.57 below, close to the sleeve and hand.
  capsule("Hips/Spine/LeftArm", "Hips/Spine", {0, -kArmLength * 0.45f, 0}, 0.06f, kArmLength, 0.5f);
  capsule("Hips/Spine/RightArm", "Hips/Spine", {0, -kArmLength * 0.45f, 0}, 0.06f, kArmLength, 0.5f);
  capsule("Hips/LeftUpLeg", "Hips", {0, -kLegLength * 0.5f, 0}, 0.08f, kLegLength, 1.5f);
  capsule("Hips/RightUpLeg", "Hips", {0, -kLegLength * 0.5f, 0}, 0.08f, kLegLength, 1.5f);
  return d;
}

// Lists the names Get can build; a new template needs an entry here and a branch there.
const std::vector<std::string_view>& HostageTemplates::Names() {
  static const std::vector<std::string_view> names = {kHostage, kHostageOnBuilding, kCoinBurst, kEnemyCoin,
                                                      kCoinTextUI};
  return names;
}

// Returns null when there is no run to hold the template or the name is unknown. An unknown name
// is not remembered, so it is compared again on the next call.
eng::GameObject* HostageTemplates::Get(std::string_view name) {
  Store* run = RunServices::Find<Store>();
  if (!run) return nullptr;
  Store& store = *run;
  if (auto it = store.built.find(name); it != store.built.end() && it->second) return it->second.get();
  eng::GameObject* t = nullptr;
  if (name == kHostage)
    t = BuildHostage(name, false);
  else if (name == kHostageOnBuilding)
    t = BuildHostage(name, true);
  else if (name == kCoinBurst)
    t = BuildCoinBurst();
  else if (name == kEnemyCoin)
    t = BuildCoin();
  else if (name == kCoinTextUI)
    t = BuildCoinText();
  // Stored only after the builder has returned. Builders may call Get themselves and add their own
  // entries, so no iterator into the map is held while one runs.
  if (t) store.built[std::string(name)] = t;
  return t;
}

}  // namespace game
