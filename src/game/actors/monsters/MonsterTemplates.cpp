/*
 * Builds the monster templates in code: bones, key-framed clips, animator, ragdoll, visible and
 * loose body pieces, health bar and the extras of each kind. A name or icon type becomes a
 * description, which is scaled into bone offsets that the skeleton, clips, ragdoll and meshes
 * share, so a change of proportions reaches them together. Bone names tie the parts to each other:
 * clips address bones by path, while bodies, intact pieces and loose pieces carry the same short
 * name. The skeleton has to exist before anything resolves a bone. Projectiles, effects and armour
 * fragments are built once per run and shared, while each monster request builds a new template.
 */
#include "game/actors/monsters/MonsterTemplates.h"

#include <functional>
#include <map>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/Ragdoll.h"
#include "engine/anim/RagdollHitBehaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"
#include "game/actors/hostages/HeathBar.h"
#include "game/actors/hostages/HostageTemplates.h"
#include "game/actors/monsters/BrokenObject.h"
#include "game/actors/monsters/EnemyHealthFill.h"
#include "game/actors/monsters/EnemyKinds.h"
#include "game/actors/monsters/ThrowObject.h"
#include "game/content/recipes/ParticlePresets.h"
#include "game/core/AutoDestructor.h"
#include "game/core/RunServices.h"

namespace game {

namespace {

using eng::gfx::Color;
using MatPtr = std::shared_ptr<eng::Material>;

Color Rgb(unsigned rgb) { return eng::gfx::Hex(rgb); }

glm::quat E(float x, float y = 0.f, float z = 0.f) { return eng::EulerDegrees({x, y, z}); }

// ---------------------------------------------------------------- skeleton

// Bone paths under the monster root (the animator's object).
namespace bone {
// These paths must match the names BuildSkeleton gives its objects, since clips, ragdoll and
// pieces find their bones through them. Each constant is built from the ones above it, so their
// order in the file matters.
const std::string H = "Armature/Hips";
const std::string S = H + "/Spine";
const std::string N = S + "/Neck";
const std::string Hd = N + "/Head";
const std::string LUA = S + "/LeftUpperArm";
const std::string LLA = LUA + "/LeftLowerArm";
const std::string LH = LLA + "/LeftHand";
const std::string RUA = S + "/RightUpperArm";
const std::string RLA = RUA + "/RightLowerArm";
const std::string RH = RLA + "/RightHand";
const std::string LUL = H + "/LeftUpperLeg";
const std::string LLL = LUL + "/LeftLowerLeg";
const std::string RUL = H + "/RightUpperLeg";
const std::string RLL = RUL + "/RightLowerLeg";
}  // namespace bone

// Rest-pose offsets (metres at look scale 1) of each bone from its parent.
// The monster faces +Z; its right is +X.
struct Proportions {
  // Each offset is measured from the parent joint, not from the ground: the head joint, for
  // example, sits at hipsY + spine + neck + head.
  float hipsY = 3.0f, spine = 0.35f, neck = 2.1f, head = 0.45f;
  float shoulderX = 1.15f, shoulderY = 1.8f, upperArm = 1.35f, lowerArm = 1.25f;
  float hipX = 0.55f, upperLeg = 1.45f, lowerLeg = 1.35f;
};

// Upright lengths grow with height, sideways ones with girth times height, and arms with their own
// factor times height. A look with height 1.12 and arms 1.25 therefore gets arms 1.4 times the
// base length, and raising height alone keeps the figure's shape.
Proportions Scaled(const MonsterLook& l) {
  Proportions p;
  const float h = l.height, g = l.girth * l.height, a = l.arms * l.height;
  p.hipsY *= h;
  // At height and girth 1 the hips rest at 3.5. The leg joints use 0.15 + 1.45 + 1.35 = 2.95 of
  // that, which leaves 0.55 for the rounded end of the shin, whose radius is 0.45, and for the
  // foot. A wider monster has thicker shins, so the allowance follows girth.
  p.hipsY += 0.5f * g;  // the soles just above the ground
  p.spine *= h;
  p.neck *= h;
  p.head *= h;
  p.shoulderX *= g;
  p.shoulderY *= h;
  p.upperArm *= a;
  p.lowerArm *= a;
  p.hipX *= g;
  p.upperLeg *= h;
  p.lowerLeg *= h;
  return p;
}

// ---------------------------------------------------------------- clips

using ClipPtr = std::shared_ptr<eng::AnimationClip>;

// One key pose of the whole body, in degrees per bone (pitch forward is +X).
struct Pose {
  // Zero everywhere is the straight rest pose, apart from the arms, which stand 8 degrees off the
  // body. A pose therefore has to set just the values that differ. A negative drop lifts the hips
  // above their rest height.
  float hipsDrop = 0.f;  // metres the hips sink below their rest height
  float hipsPitch = 0.f, spinePitch = 0.f, spineYaw = 0.f, headPitch = 0.f;
  float lArm = 0.f, lElbow = 0.f, rArm = 0.f,
        rElbow = 0.f;                  // arm swing (+ forward), elbow bend
  float lArmOut = 8.f, rArmOut = 8.f;  // arms away from the body
  float lLeg = 0.f, lKnee = 0.f, rLeg = 0.f,
        rKnee = 0.f;  // leg swing (+ forward), knee bend
};

void Key(eng::AnimationClip& c, float t, const Pose& p, float hipsY) {
  // The key replaces the hips' local position, so it must contain the full rest height and not
  // just the drop. It is relative to the Armature object, which carries a flying monster's lift;
  // adding the lift here would count it twice.
  c.AddPositionKey(bone::H, t, {0.f, hipsY - p.hipsDrop, 0.f});
  c.AddRotationKey(bone::H, t, E(p.hipsPitch));
  c.AddRotationKey(bone::S, t, E(p.spinePitch, p.spineYaw));
  c.AddRotationKey(bone::Hd, t, E(p.headPitch));
  // Arms hang along -Y: a forward swing is a negative pitch about X.
  c.AddRotationKey(bone::LUA, t, E(-p.lArm, 0.f, -p.lArmOut));
  // The elbow bends in the same direction as a forward arm swing, so its sign is turned as well.
  // The knees below keep theirs, because a shin folds backwards.
  c.AddRotationKey(bone::LLA, t, E(-p.lElbow));
  c.AddRotationKey(bone::RUA, t, E(-p.rArm, 0.f, p.rArmOut));
  c.AddRotationKey(bone::RLA, t, E(-p.rElbow));
  c.AddRotationKey(bone::LUL, t, E(-p.lLeg));
  c.AddRotationKey(bone::LLL, t, E(p.lKnee));
  c.AddRotationKey(bone::RUL, t, E(-p.rLeg));
  c.AddRotationKey(bone::RLL, t, E(p.rKnee));
}

// Keys must be given in rising time order, because the time of the last one becomes the clip's
// length. An empty list would give a clip of length 0.
ClipPtr MakeClip(const std::string& name, bool loop, float hipsY, std::initializer_list<std::pair<float, Pose>> keys) {
  auto c = std::make_shared<eng::AnimationClip>(name, loop);
  float last = 0.f;
  for (const auto& [t, p] : keys) {
    Key(*c, t, p, hipsY);
    last = t;
  }
  c->SetLength(last);
  return c;
}

// A walk cycle; `limp` drags one leg, `armless` keeps one arm still.
ClipPtr WalkClip(const std::string& name, float hipsY, float lArmScale, float rArmScale, float lLegScale,
                 float rLegScale, float lean) {
  // The phase runs from 1 to -1 and back. At 1 the left leg is 30 degrees forward with its knee at
  // 10, the right leg is 30 back with its knee at 45, and the arms swing 28 degrees against the
  // legs. The hips sink 0.22 m at full stride and 0.1 m as the legs pass, which gives the bob. A
  // limb scale of 0 holds that limb still, and 0.15 leaves a leg a swing of 4.5 degrees.
  auto pose = [&](float phase) {
    Pose p;
    p.spinePitch = 8.f;
    p.spineYaw = 6.f * phase;
    p.hipsPitch = lean;
    p.lArm = -28.f * phase * lArmScale;
    p.rArm = 28.f * phase * rArmScale;
    p.lElbow = 20.f * lArmScale;
    p.rElbow = 20.f * rArmScale;
    p.lLeg = 30.f * phase * lLegScale;
    p.rLeg = -30.f * phase * rLegScale;
    p.lKnee = (phase < 0.f ? 45.f : 10.f) * lLegScale;
    p.rKnee = (phase > 0.f ? 45.f : 10.f) * rLegScale;
    p.hipsDrop = 0.1f + 0.12f * std::abs(phase);
    return p;
  };
  // The last key repeats the first pose, so the loop closes without a jump; the poses between are
  // 0.3 s apart.
  auto c = MakeClip(name, true, hipsY,
                    {{0.f, pose(1.f)}, {0.3f, pose(0.f)}, {0.6f, pose(-1.f)}, {0.9f, pose(0.f)}, {1.2f, pose(1.f)}});
  // The event names are method names of BaseEnemy, which receives them as messages, so a renamed
  // method needs the same change here. The two steps fall half a cycle apart, at the moments the
  // legs pass each other.
  c->AddEvent(0.3f, "CheckToPlayFootStepSound").AddEvent(0.9f, "CheckToPlayFootStepSound");
  return c;
}

ClipPtr CrawlClip(const std::string& name, float hipsY, bool move) {
  // Low on the hips, chest forward, the arms pulling the body.
  auto pose = [&](float phase, float rise) {
    Pose p;
    // The hips sink by 22 % of their rest height at rise 0 and by 62 % at rise 1. With hips at 3.5
    // m that is 0.77 m and then 2.17 m, so the crawling body moves about 1.33 m above its origin.
    p.hipsDrop = hipsY * (0.62f - 0.4f * (1.f - rise));
    p.hipsDrop = std::max(p.hipsDrop, 0.f);
    p.spinePitch = 70.f * rise;
    p.headPitch = -45.f * rise;
    // The arms move around 60 degrees in opposite directions: at phase 1 the left is at 95 and the
    // right at 25, and at phase -1 they have changed places.
    p.lArm = 60.f + 35.f * phase;
    p.rArm = 60.f - 35.f * phase;
    p.lElbow = 30.f;
    p.rElbow = 30.f;
    p.lLeg = -20.f;
    p.rLeg = -20.f;
    p.lKnee = 10.f;
    p.rKnee = 10.f;
    return p;
  };
  // The one-off clip takes the body down and ends at rise 1, the height at which the moving loop
  // runs, so the hips do not jump when one follows the other. It carries no footstep events.
  if (!move)
    return MakeClip(name, false, hipsY, {{0.f, pose(0.f, 0.f)}, {0.8f, pose(0.5f, 0.7f)}, {1.5f, pose(0.f, 1.f)}});
  auto c = MakeClip(name, true, hipsY, {{0.f, pose(1.f, 1.f)}, {0.8f, pose(-1.f, 1.f)}, {1.6f, pose(1.f, 1.f)}});
  c->AddEvent(0.4f, "CheckToPlayFootStepSound").AddEvent(1.2f, "CheckToPlayFootStepSound");
  return c;
}

// One function serves both feet: the references below select the leg that lifts and slams, while
// the other leg only bends its knee at the slam to take the weight.
ClipPtr StompClip(const std::string& name, float hipsY, bool left) {
  Pose rest, lift, slam;
  rest.spinePitch = 5.f;
  lift.spinePitch = -10.f;
  // The negative drop raises the hips 0.2 m while the leg is up, which makes the fall to 0.5 m
  // below rest look heavier.
  lift.hipsDrop = -0.2f;
  slam.spinePitch = 25.f;
  slam.hipsDrop = 0.5f;
  slam.lArm = slam.rArm = 20.f;
  lift.lArm = lift.rArm = -15.f;
  float& liftLeg = left ? lift.lLeg : lift.rLeg;
  float& liftKnee = left ? lift.lKnee : lift.rKnee;
  float& slamLeg = left ? slam.lLeg : slam.rLeg;
  float& slamKnee = left ? slam.lKnee : slam.rKnee;
  liftLeg = 75.f;
  liftKnee = 70.f;
  slamLeg = 20.f;
  slamKnee = 5.f;
  (left ? slam.rKnee : slam.lKnee) = 35.f;
  // The lift takes 0.8 s and the slam 0.25 s. The slam pose is keyed twice, at 1.05 and 1.6, so
  // that the monster holds it before it straightens. The sound event shares the time of the first
  // slam key; move both together.
  auto c = MakeClip(name, false, hipsY, {{0.f, rest}, {0.8f, lift}, {1.05f, slam}, {1.6f, slam}, {2.2f, rest}});
  c->AddEvent(1.05f, "CheckToPlayFootStepSound");
  return c;
}

// Both arms go far overhead and come down in front within 0.3 s. As in the stomp, the impact pose
// is keyed twice to hold it, here from 1.2 to 1.7 s, and the sound event sits on the impact.
ClipPtr BreakClip(const std::string& name, float hipsY) {
  Pose rest, raise, smash;
  rest.spinePitch = 5.f;
  raise.spinePitch = -15.f;
  raise.lArm = raise.rArm = 165.f;
  raise.lElbow = raise.rElbow = 40.f;
  raise.lArmOut = raise.rArmOut = 15.f;
  smash.spinePitch = 45.f;
  smash.hipsDrop = 0.4f;
  smash.lArm = smash.rArm = 70.f;
  smash.lElbow = smash.rElbow = 5.f;
  smash.lKnee = smash.rKnee = 25.f;
  auto c = MakeClip(name, false, hipsY, {{0.f, rest}, {0.9f, raise}, {1.2f, smash}, {1.7f, smash}, {2.3f, rest}});
  c->AddEvent(1.2f, "CheckToPlayFootStepSound");
  return c;
}

// The body winds up with the right arm back and out, then turns the other way as the arm comes
// through, with the left arm as counterweight. This clip moves the right arm as the throwing arm.
ClipPtr ThrowClip(const std::string& name, float hipsY) {
  Pose rest, windup, release;
  rest.spinePitch = 5.f;
  windup.spineYaw = 30.f;
  windup.spinePitch = -10.f;
  windup.rArm = -60.f;
  windup.rArmOut = 60.f;
  windup.rElbow = 80.f;
  windup.lArm = 40.f;
  release.spineYaw = -20.f;
  release.spinePitch = 20.f;
  release.rArm = 120.f;
  release.rElbow = 10.f;
  release.lArm = -20.f;
  auto c = MakeClip(name, false, hipsY, {{0.f, rest}, {0.6f, windup}, {0.9f, release}, {1.6f, rest}});
  // Fires 0.05 s before the release pose at 0.9 s, while the arm is still swinging forward, so the
  // throw is started by the motion and not by a separate timer.
  c->AddEvent(0.85f, "AttackToThrowing");
  return c;
}

ClipPtr IdleClip(const std::string& name, float hipsY) {
  Pose a, b;
  a.spinePitch = 6.f;
  a.lElbow = a.rElbow = 15.f;
  b.spinePitch = 10.f;
  b.headPitch = -6.f;
  b.lElbow = b.rElbow = 25.f;
  b.lArmOut = b.rArmOut = 12.f;
  b.hipsDrop = 0.08f;
  auto c = MakeClip(name, true, hipsY, {{0.f, a}, {1.f, b}, {2.f, a}});
  // Sits in the middle of the 2 s loop, so the monster gets a chance to leave its idle once every
  // round and not at the instant it enters the state.
  c->AddEvent(1.f, "IdleToAttak");
  return c;
}

ClipPtr StandupClip(const std::string& name, float hipsY) {
  Pose low, up;
  low.hipsDrop = hipsY * 0.45f;
  low.spinePitch = 60.f;
  low.lKnee = low.rKnee = 80.f;
  low.lLeg = low.rLeg = 60.f;
  low.lArm = low.rArm = 40.f;
  up.spinePitch = 8.f;
  // The crouch is keyed at 0 and again at 0.9 s, so the monster stays down for that time and then
  // rises in 0.7 s. Without the second key it would begin rising at once.
  return MakeClip(name, false, hipsY, {{0.f, low}, {0.9f, low}, {1.6f, up}});
}

// Clears "isMove" once the monster is up again, so the next stand-up needs a
// new recovery.
class ClearMoveOnEnter : public eng::BehaviourOf<ClearMoveOnEnter> {
 public:
  // Entering the state means that the flag has done its work. Standup leaves for Run by its exit
  // time and not by the flag, so clearing it here does not cut the movement short. The object
  // keeps no state of its own and reaches the monster through the animator passed in, which lets
  // one instance serve a shared controller.
  void OnStateEnter(eng::Animator& a, const eng::AnimatorStateInfo&, int) override { a.SetBool("isMove", false); }
};

// What one call of BuildClips hands over. The table holds clip names and the set holds the clips
// under those names, so the two belong together and should not be mixed between kinds.
struct KindClips {
  std::shared_ptr<const eng::AnimatorController> controller;
  std::shared_ptr<const MonsterClipSet> set;
  DataBrokenAnim table;
};

// The controller and every replacement clip of a kind; clip names start with
// `prefix` ("monster", "mommy", "titan"), as the kind's table lists them.
KindClips BuildClips(const std::string& prefix, float hipsY) {
  auto set = std::make_shared<MonsterClipSet>();
  // Files each clip under its own name, so the key and the clip's name cannot differ. A second
  // clip of the same name would replace the first in the set.
  auto add = [&](const ClipPtr& c) {
    (*set)[c->name()] = c;
    return c;
  };
  const std::string p = prefix + "_";
  ClipPtr idle = add(IdleClip(p + "idle", hipsY));
  ClipPtr run = add(WalkClip(p + "run", hipsY, 1.f, 1.f, 1.f, 1.f, 4.f));
  ClipPtr standup = add(StandupClip(p + "standup", hipsY));
  ClipPtr thrw = add(ThrowClip(p + "throw", hipsY));
  ClipPtr stompL = add(StompClip(p + "stomp_left", hipsY, true));
  add(StompClip(p + "stomp_right", hipsY, false));
  add(BreakClip(p + "break", hipsY));
  // The lost arm gets scale 0 and the other swings 1.2 times as far, with the body leaning 8
  // degrees instead of 4. The broken leg clips below keep 0.15 of the leg's swing, widen both arms
  // to 1.4 and lean 14 degrees.
  add(WalkClip(p + "broken_left_arm", hipsY, 0.f, 1.2f, 1.f, 1.f, 8.f));
  add(WalkClip(p + "broken_right_arm", hipsY, 1.2f, 0.f, 1.f, 1.f, 8.f));
  add(WalkClip(p + "broken_left_leg", hipsY, 1.4f, 1.4f, 0.15f, 1.f, 14.f));
  add(WalkClip(p + "broken_right_leg", hipsY, 1.4f, 1.4f, 1.f, 0.15f, 14.f));
  add(CrawlClip(p + "crawl_up", hipsY, false));
  add(CrawlClip(p + "crawl_move", hipsY, true));

  KindClips k;
  // Each entry must name a clip added above, or a lookup in the set finds nothing. Idle, run,
  // standup and throw are left out: they are the slots' starting clips and not replacements.
  k.table.BrokenAnimList = {p + "broken_left_arm",  p + "broken_right_arm", p + "broken_left_leg",
                            p + "broken_right_leg", p + "crawl_up",         p + "crawl_move",
                            p + "stomp_left",       p + "stomp_right",      p + "break"};
  auto c = std::make_shared<eng::AnimatorController>(prefix + "Monster");
  c->AddTrigger("Patrol");
  c->AddTrigger("Attack");
  c->AddTrigger("Throw");
  c->AddBool("isMove");
  // Each state plays whatever clip its slot holds, so a replacement clip changes how the monster
  // walks or attacks without touching states or transitions. State and slot share a name here, and
  // those names are used again in the calls below.
  c->AddSlotState("Idle", "Idle");
  c->AddSlotState("Run", "Run");
  c->AddSlotState("Attack", "Attack");
  c->AddSlotState("Throw", "Throw");
  c->AddSlotState("Standup", "Standup");
  c->SetSlotClip("Idle", idle);
  c->SetSlotClip("Run", run);
  c->SetSlotClip("Attack", stompL);
  c->SetSlotClip("Throw", thrw);
  c->SetSlotClip("Standup", standup);
  c->SetDefaultState("Idle");
  c->AddStateBehaviour("Standup", std::make_shared<ClearMoveOnEnter>());
  // Starting from any state lets a trigger break into whatever is playing; a monster can be sent
  // walking or attacking without first returning to idle.
  c->AddAnyStateTransition("Run").If("Patrol").Duration(0.25f);
  c->AddAnyStateTransition("Attack").If("Attack").Duration(0.2f);
  c->AddAnyStateTransition("Throw").If("Throw").Duration(0.2f);
  // An exit time of 1 lets an attack or a throw play to its end before it falls back to idle, so
  // the events inside the clip are reached unless another trigger cuts in.
  c->AddTransition("Attack", "Idle").ExitTime(1.f).Duration(0.3f);
  c->AddTransition("Throw", "Idle").ExitTime(1.f).Duration(0.3f);
  // Recovery goes from Idle through Standup to Run. Only the first step needs the flag; the second
  // follows by itself when the stand-up clip is over, so no Patrol trigger is needed to get
  // walking again.
  c->AddTransition("Idle", "Standup").If("isMove").Duration(0.2f);
  c->AddTransition("Standup", "Run").ExitTime(1.f).Duration(0.2f);
  k.controller = c;
  k.set = set;
  return k;
}

// ---------------------------------------------------------------- materials
// and meshes

MatPtr Mat(const std::string& name, Color c, const char* shader = eng::shaders::Standard) {
  // Every call makes a separate material, even for a name used before. Pieces that should share
  // one must be passed the same pointer.
  auto m = std::make_shared<eng::Material>(shader);
  m->name = name;
  m->SetColor(c);
  return m;
}

struct Palette {
  MatPtr skin, belly, accent, eye, dark, death;
};

// One palette serves both the intact model and the loose pieces, so a severed limb looks like the
// one that was hidden. The eyes are unlit and keep their full colour in shadow.
Palette MakePalette(const MonsterLook& l, const std::string& kind) {
  Palette p;
  p.skin = Mat(kind + "_skin", l.skin);
  p.belly = Mat(kind + "_belly", l.belly);
  p.accent = Mat(kind + "_accent", l.accent);
  p.eye = Mat(kind + "_eye", l.eye, eng::shaders::Unlit);
  p.dark = Mat(kind + "_dark", Rgb(0x1c1714));
  p.death = Mat(kind + "_death", Rgb(0x4a3b36));
  return p;
}

eng::GameObject* MeshObject(const std::string& name, eng::Transform* parent, const std::shared_ptr<eng::Mesh>& mesh,
                            const MatPtr& mat, glm::vec3 pos, glm::vec3 scale, glm::quat rot = glm::quat(1, 0, 0, 0)) {
  eng::GameObject* go = eng::NewObject(name, parent);
  go->transform().SetLocalPosition(pos);
  go->transform().SetLocalRotation(rot);
  go->transform().SetLocalScale(scale);
  go->AddComponent<eng::MeshFilter>(mesh);
  go->AddComponent<eng::MeshRenderer>(mat);
  return go;
}

// The visible piece of one body part, as a child of `parent` (a bone or a
// ragdoll body): the main shape named like the part, details as its children.
eng::GameObject* BuildPiece(const std::string& part, eng::Transform* parent, const Proportions& pr,
                            const MonsterLook& l, const Palette& pal) {
  using namespace eng::meshes;
  // Runs twice per part for a monster: once under the animated bone for the intact model and once
  // under the ragdoll body for the loose piece. Both come out with the same name and shape.
  // Details are children of the scaled main shape, so their numbers are fractions of that shape
  // and not metres.
  const float g = l.girth * l.height, h = l.height;
  auto limb = [&](float len, float r, const MatPtr& m) {
    // The joint is at the top of the limb, so the capsule is centred half a length below it and
    // reaches one radius past both ends, which covers the joints. An upper arm of 1.35 with radius
    // 0.42 is centred at -0.675 with a vertical scale of 0.675 + 0.42 = 1.095.
    return MeshObject(part, parent, UnitCapsule(), m, {0.f, -len * 0.5f, 0.f}, {2.f * r, len * 0.5f + r, 2.f * r});
  };
  if (part == "Hips") {
    auto* go = MeshObject(part, parent, UnitSphere(), pal.skin, {0.f, 0.05f * h, 0.f}, {1.9f * g, 1.2f * h, 1.3f * g});
    if (l.tail)
      MeshObject("Tail", &go->transform(), UnitCapsule(), pal.skin, {0.f, -0.1f, -0.7f}, {0.18f, 0.5f, 0.18f},
                 E(-60.f));
    return go;
  }
  if (part == "Spine") {
    auto* go = MeshObject(part, parent, UnitCapsule(), pal.skin, {0.f, 1.05f * h, 0.f}, {2.3f * g, 1.3f * h, 1.6f * g});
    // Belly plate and spikes down the back (local to the torso's unit capsule).
    MeshObject("Belly", &go->transform(), UnitSphere(), pal.belly, {0.f, -0.1f, 0.28f}, {0.8f, 1.1f, 0.5f});
    for (int i = 0; i < 4; ++i)
      MeshObject("Spike", &go->transform(), UnitBox(), pal.accent, {0.f, 0.55f - 0.3f * static_cast<float>(i), -0.5f},
                 {0.12f, 0.18f, 0.22f}, E(45.f));
    return go;
  }
  if (part == "Neck")
    return MeshObject(part, parent, UnitCylinder(), pal.skin, {0.f, 0.1f * h, 0.f}, {0.9f * g, 0.3f * h, 0.9f * g});
  if (part == "Head") {
    // Size and offset both use the scaled head, so a bigger head grows upwards from the neck joint
    // instead of sinking into the neck.
    const float s = l.head * h;
    auto* go =
        MeshObject(part, parent, UnitSphere(), pal.skin, {0.f, 0.55f * s, 0.1f * s}, {1.3f * s, 1.2f * s, 1.35f * s});
    MeshObject("Jaw", &go->transform(), UnitBox(), pal.belly, {0.f, -0.3f, 0.25f}, {0.75f, 0.3f, 0.6f});
    MeshObject("Teeth", &go->transform(), UnitBox(), pal.eye, {0.f, -0.17f, 0.52f}, {0.6f, 0.06f, 0.06f});
    MeshObject("EyeL", &go->transform(), UnitSphere(), pal.eye, {-0.2f, 0.12f, 0.42f}, {0.17f, 0.2f, 0.12f});
    MeshObject("EyeR", &go->transform(), UnitSphere(), pal.eye, {0.2f, 0.12f, 0.42f}, {0.17f, 0.2f, 0.12f});
    MeshObject("BrowL", &go->transform(), UnitBox(), pal.dark, {-0.2f, 0.26f, 0.44f}, {0.26f, 0.06f, 0.08f},
               E(0.f, 0.f, -18.f));
    MeshObject("BrowR", &go->transform(), UnitBox(), pal.dark, {0.2f, 0.26f, 0.44f}, {0.26f, 0.06f, 0.08f},
               E(0.f, 0.f, 18.f));
    if (l.horns) {
      MeshObject("HornL", &go->transform(), UnitCapsule(), pal.accent, {-0.32f, 0.45f, 0.f}, {0.1f, 0.22f, 0.1f},
                 E(0.f, 0.f, 30.f));
      MeshObject("HornR", &go->transform(), UnitCapsule(), pal.accent, {0.32f, 0.45f, 0.f}, {0.1f, 0.22f, 0.1f},
                 E(0.f, 0.f, -30.f));
    }
    return go;
  }
  // Matching on part of the name covers the left and right limb with one branch. The thickness
  // comes from girth while the length comes from the proportions, so long arms do not get fatter.
  if (part.find("UpperArm") != std::string::npos) return limb(pr.upperArm, 0.42f * g, pal.skin);
  if (part.find("LowerArm") != std::string::npos) return limb(pr.lowerArm, 0.36f * g, pal.skin);
  if (part.find("Hand") != std::string::npos) {
    auto* go =
        MeshObject(part, parent, UnitSphere(), pal.belly, {0.f, -0.3f * g, 0.05f}, {0.75f * g, 0.7f * g, 0.6f * g});
    for (int i = -1; i <= 1; ++i)
      MeshObject("Claw", &go->transform(), UnitCapsule(), pal.accent, {0.28f * static_cast<float>(i), -0.45f, 0.25f},
                 {0.12f, 0.22f, 0.12f}, E(25.f));
    return go;
  }
  if (part.find("UpperLeg") != std::string::npos) return limb(pr.upperLeg, 0.55f * g, pal.skin);
  if (part.find("LowerLeg") != std::string::npos) {
    auto* go = limb(pr.lowerLeg, 0.45f * g, pal.skin);
    // The foot sits at the bottom of the shin (the leg mesh's unit frame).
    MeshObject("Foot", &go->transform(), UnitSphere(), pal.accent, {0.f, -0.92f, 0.35f}, {1.25f, 0.28f, 1.8f});
    return go;
  }
  // An unknown part still yields a named, empty object, so callers can use the result without a
  // null test; the log entry is the sign that a shape is missing.
  eng::Log::Error(eng::Str("monster templates: no piece shape for '", part, "'"));
  return eng::NewObject(part, parent);
}

// ---------------------------------------------------------------- shared
// sub-templates

// Built once per run (they live in its engine's template store).
struct Shared {
  // Holds references and not plain pointers, so an entry whose object has been destroyed can be
  // noticed and built anew.
  std::map<std::string, eng::Ref<eng::GameObject>> built;
};

// The name alone is the key. The first call builds the template and later calls get that same
// object, whatever their build function would have made, so different contents need different
// names.
eng::GameObject* SharedTemplate(const std::string& name, const std::function<eng::GameObject*()>& build) {
  auto& s = RunServices::Find<Shared>()->built;
  if (auto it = s.find(name); it != s.end() && it->second) return it->second.get();
  // The builder may call this function again, as a projectile does for its explosion effect. The
  // entry is therefore written by name after the build has finished.
  eng::GameObject* t = build();
  s[name] = t;
  return t;
}

eng::GameObject* EffectTemplate(const std::string& name, game::content::ParticlePreset preset, float lifetime) {
  return SharedTemplate(name, [&] {
    eng::GameObject* t = eng::NewTemplate(name);
    auto* ps = t->AddComponent<eng::ParticleSystem>();
    game::content::ApplyPreset(*ps, preset);
    auto* ad = t->AddComponent<AutoDestructor>();
    // The lifetime is part of the shared template: a second caller that asks for the same effect
    // name with another lifetime gets the first one.
    ad->timeDestroy = lifetime;
    ad->isPutToPool = true;
    return t;
  });
}

eng::GameObject* Projectile(const std::string& name, bool bomb) {
  using namespace eng::meshes;
  eng::GameObject* t = eng::NewTemplate(name);
  // The layer, body and collider sit on the root and the meshes are plain children, so the look
  // can change without changing how the object flies or hits.
  t->SetLayer(eng::layers::HostageKiller);
  if (bomb) {
    MeshObject("Shell", &t->transform(), UnitSphere(), Mat("bomb_shell", Rgb(0x202226)), {}, glm::vec3(1.1f));
    MeshObject("Band", &t->transform(), UnitCylinder(), Mat("bomb_band", Rgb(0xd8262c)), {}, {1.15f, 0.12f, 1.15f});
    MeshObject("Fuse", &t->transform(), UnitCylinder(), Mat("bomb_fuse", Rgb(0xe0b040)), {0.f, 0.6f, 0.f},
               {0.12f, 0.15f, 0.12f});
  } else {
    // A chunk of concrete with rebar sticking out.
    MeshObject("Rock", &t->transform(), UnitSphere(), Mat("rock", Rgb(0x8d8a84)), {}, {1.6f, 1.2f, 1.4f},
               E(20.f, 30.f, 10.f));
    MeshObject("Slab", &t->transform(), UnitBox(), Mat("rock_slab", Rgb(0xa7a39a)), {0.3f, 0.2f, 0.f},
               {1.2f, 0.5f, 1.0f}, E(0.f, 25.f, 15.f));
    MeshObject("Rebar", &t->transform(), UnitCylinder(), Mat("rebar", Rgb(0x6b3b22)), {-0.4f, 0.6f, 0.1f},
               {0.08f, 0.5f, 0.08f}, E(0.f, 0.f, 35.f));
  }
  auto* rb = t->AddComponent<eng::Rigidbody>();
  rb->SetMass(bomb ? 40.f : 60.f);
  // The template stays kinematic, and whoever spawns a copy has to release it, as the bomb loop of
  // FlyVezor does.
  rb->SetKinematic(true);
  auto* col = t->AddComponent<eng::SphereCollider>();
  // One sphere stands for the whole shape. For the bomb it is half the shell's scale of 1.1; the
  // uneven rock gets a rounder approximation of 0.75.
  col->SetRadius(bomb ? 0.55f : 0.75f);
  auto* to = t->AddComponent<ThrownObject>();
  to->radius = bomb ? 4.f : 3.f;
  // Rock and bomb share one explosion template, built by whichever projectile is made first.
  to->thrownExploreFx = EffectTemplate("MonsterExplosionFx", game::content::ParticlePreset::Explosion, 0.7f);
  return t;
}

eng::GameObject* ThrowObjectTemplate() {
  return SharedTemplate("ThrowObject", [] { return Projectile("ThrowObject", false); });
}
eng::GameObject* BombTemplate() {
  return SharedTemplate("Bomb", [] { return Projectile("Bomb", true); });
}

// The shattered version of an armour piece: its fragments fly apart.
eng::GameObject* BrokenArmorTemplate(const std::string& name, glm::vec3 size, const MatPtr& mat) {
  return SharedTemplate(name, [&] {
    eng::GameObject* t = eng::NewTemplate(name);
    auto* armor = t->AddComponent<Armor>();
    for (int i = 0; i < 6; ++i) {
      // Three columns and two rows fill the plate. For a plate of 3 by 2 the columns stand at -1,
      // 0 and 1 and the rows at -0.5 and 0.5, each fragment measuring 1 by 1. The tilt grows by 7
      // degrees per fragment, from 0 to 35, so the pieces do not look like a clean grid.
      const float x = (static_cast<float>(i % 3) - 1.f) * size.x / 3.f;
      const int row = i / 3;
      const float y = (static_cast<float>(row) - 0.5f) * size.y / 2.f;
      eng::GameObject* f = MeshObject("Fragment", &t->transform(), eng::meshes::UnitBox(), mat, {x, y, 0.f},
                                      {size.x / 3.f, size.y / 2.f, size.z}, E(7.f * static_cast<float>(i)));
      f->SetLayer(eng::layers::Armor);
      auto* rb = f->AddComponent<eng::Rigidbody>();
      rb->SetMass(5.f);
      // The fragments hold still until Armor::Update releases and pushes them on the first frame
      // after the shattered version appears.
      rb->SetKinematic(true);
      f->AddComponent<eng::BoxCollider>();
      armor->brokenPieceList.emplace_back(f);
    }
    return t;
  });
}

// ---------------------------------------------------------------- the monster

enum class Kind { Vezor, Mommy, Titan, FlyVezor, CoinVezor, ArmorVezor };

// The defaults describe a plain walker, so DescFor and BuildLookTemplate set just what differs.
struct MonsterDesc {
  std::string name;
  Kind kind = Kind::Vezor;
  MonsterLook look;
  TitanColor titanColor = TitanColor::Green;
  float speed = 3.f;
};

// A new part needs a bone in BuildSkeleton, an entry in PathOf and a shape in BuildPiece as well;
// the ragdoll is described separately in RagdollFor.
const char* kPieces[] = {"Hips",         "Spine",        "Neck",          "Head",          "LeftUpperArm",
                         "LeftLowerArm", "LeftHand",     "RightUpperArm", "RightLowerArm", "RightHand",
                         "LeftUpperLeg", "LeftLowerLeg", "RightUpperLeg", "RightLowerLeg"};

// Turns a short part name into its bone path. An unknown name gives an empty string, not an error.
// The map is filled on the first call, after the path constants exist, and its comparator accepts
// a string view without making a string.
std::string PathOf(std::string_view part) {
  static const std::map<std::string, std::string, std::less<>> paths = {{"Hips", bone::H},
                                                                        {"Spine", bone::S},
                                                                        {"Neck", bone::N},
                                                                        {"Head", bone::Hd},
                                                                        {"LeftUpperArm", bone::LUA},
                                                                        {"LeftLowerArm", bone::LLA},
                                                                        {"LeftHand", bone::LH},
                                                                        {"RightUpperArm", bone::RUA},
                                                                        {"RightLowerArm", bone::RLA},
                                                                        {"RightHand", bone::RH},
                                                                        {"LeftUpperLeg", bone::LUL},
                                                                        {"LeftLowerLeg", bone::LLL},
                                                                        {"RightUpperLeg", bone::RUL},
                                                                        {"RightLowerLeg", bone::RLL}};
  auto it = paths.find(part);
  return it == paths.end() ? std::string() : it->second;
}

void BuildSkeleton(eng::Transform* root, const Proportions& p, float lift) {
  // Bones get an offset but no rotation and no scale, so the angles in the clips are measured from
  // a straight body and the meshes hung on bones keep their own size.
  auto bone = [](const char* name, eng::Transform* parent, glm::vec3 pos) {
    eng::GameObject* go = eng::NewObject(name, parent);
    go->transform().SetLocalPosition(pos);
    return &go->transform();
  };
  // The lift goes on the Armature and not on the root: the root stays on the ground, where the
  // agent moves it, while the body hangs above. The hips keep the same local height that the clips
  // write.
  eng::Transform* arm = bone("Armature", root, {0.f, lift, 0.f});
  eng::Transform* hips = bone("Hips", arm, {0.f, p.hipsY, 0.f});
  eng::Transform* spine = bone("Spine", hips, {0.f, p.spine, 0.f});
  eng::Transform* neck = bone("Neck", spine, {0.f, p.neck, 0.f});
  bone("Head", neck, {0.f, p.head, 0.f});
  for (int side = 0; side < 2; ++side) {
    // Left is -X, because the monster faces +Z with its right at +X. The name and the sign are
    // chosen together, so the two sides cannot be swapped by half.
    const float x = side == 0 ? -1.f : 1.f;
    const std::string s = side == 0 ? "Left" : "Right";
    eng::Transform* ua = bone((s + "UpperArm").c_str(), spine, {x * p.shoulderX, p.shoulderY, 0.f});
    eng::Transform* la = bone((s + "LowerArm").c_str(), ua, {0.f, -p.upperArm, 0.f});
    bone((s + "Hand").c_str(), la, {0.f, -p.lowerArm, 0.f});
    eng::Transform* ul = bone((s + "UpperLeg").c_str(), hips, {x * p.hipX, -0.15f, 0.f});
    bone((s + "LowerLeg").c_str(), ul, {0.f, -p.upperLeg, 0.f});
  }
}

// Describes one body per bone, with sizes close to those of the visible pieces, because shots
// strike these bodies and not the meshes. Parents are listed before their children, and the hips,
// with no parent, are the root of the joints.
eng::RagdollDesc RagdollFor(const Proportions& p, const MonsterLook& l) {
  const float g = l.girth * l.height, h = l.height;
  eng::RagdollDesc d;
  d.layer = eng::layers::BodyPart;
  auto capsule = [](std::string b, std::string parent, glm::vec3 c, float r, float len, float mass) {
    eng::RagdollBoneDesc e;
    e.bone = std::move(b);
    e.parent = std::move(parent);
    e.center = c;
    e.radius = r;
    // A capsule cannot be shorter than its diameter. At height 1 and girth 1.2 the neck has radius
    // 0.504, so its length of 0.9 is raised to 1.008.
    e.height = std::max(len, 2.f * r);
    e.mass = mass;
    return e;
  };
  d.bones.push_back(capsule(bone::H, "", {0.f, 0.05f * h, 0.f}, 0.75f * g, 1.6f * g, 90.f));
  // The pelvis capsule lies along X, across the body from hip to hip, instead of upright like the
  // torso.
  d.bones.back().capsuleAxis = 0;
  d.bones.push_back(capsule(bone::S, bone::H, {0.f, 1.05f * h, 0.f}, 0.95f * g, 2.6f * h, 140.f));
  d.bones.push_back(capsule(bone::N, bone::S, {0.f, 0.12f * h, 0.f}, 0.42f * g, 0.9f * h, 15.f));
  d.bones.push_back(
      capsule(bone::Hd, bone::N, {0.f, 0.55f * l.head * h, 0.1f * h}, 0.62f * l.head * h, 1.25f * l.head * h, 30.f));
  for (const char* side : {"Left", "Right"}) {
    auto path = [&](const char* part) { return PathOf(std::string(side) + part); };
    // The body reaches past the joints but stays a little inside the drawn limb: at scale 1 it is
    // 1.35 + 0.6 = 1.95 long, against 1.35 + 2 x 0.42 = 2.19 for the mesh.
    d.bones.push_back(
        capsule(path("UpperArm"), bone::S, {0.f, -0.5f * p.upperArm, 0.f}, 0.42f * g, p.upperArm + 0.6f * g, 25.f));
    d.bones.back().swing1Limit = 80.f;
    d.bones.back().swing2Limit = 60.f;
    d.bones.push_back(capsule(path("LowerArm"), path("UpperArm"), {0.f, -0.5f * p.lowerArm, 0.f}, 0.36f * g,
                              p.lowerArm + 0.5f * g, 18.f));
    // The elbow turns about one axis. The range is mostly negative because the clips bend elbows
    // by negative pitch; the knee below has the mirrored range, -5 to 140, to match its positive
    // bend. Changing a sign in Key means changing these limits too.
    d.bones.back().joint = eng::RagdollJointType::Hinge;
    d.bones.back().hingeMin = -140.f;
    d.bones.back().hingeMax = 5.f;
    eng::RagdollBoneDesc hand;
    hand.bone = path("Hand");
    hand.parent = path("LowerArm");
    // A box with the same centre and size as the hand in BuildPiece; keep the two in step, or
    // shots will miss the visible hand.
    hand.shape = eng::RagdollShape::Box;
    hand.center = {0.f, -0.3f * g, 0.05f};
    hand.size = {0.75f * g, 0.7f * g, 0.6f * g};
    hand.mass = 8.f;
    d.bones.push_back(hand);
    d.bones.push_back(
        capsule(path("UpperLeg"), bone::H, {0.f, -0.5f * p.upperLeg, 0.f}, 0.55f * g, p.upperLeg + 0.8f * g, 45.f));
    d.bones.back().swing1Limit = 70.f;
    d.bones.push_back(capsule(path("LowerLeg"), path("UpperLeg"), {0.f, -0.5f * p.lowerLeg, 0.f}, 0.45f * g,
                              p.lowerLeg + 0.6f * g, 35.f));
    d.bones.back().joint = eng::RagdollJointType::Hinge;
    d.bones.back().hingeMin = -5.f;
    d.bones.back().hingeMax = 140.f;
  }
  return d;
}

// Titan skins: a striped texture per colour and material role.
std::shared_ptr<const eng::gfx::Image> StripeTexture(Color a, Color b, int stripe) {
  // The picture starts filled with the first colour and the second is drawn over it in diagonal
  // bands. With a stripe of 4, pixels whose x + y is 0 to 3 keep the first colour and 4 to 7 get
  // the second. The stripe must be at least 1, since it is a divisor.
  auto img = std::make_shared<eng::gfx::Image>(16, 16, a);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if (((x + y) / stripe) % 2 == 1) img->Set(x, y, eng::gfx::ToRgba8(b));
  return img;
}

BaseEnemy* AddKind(eng::GameObject* root, const MonsterDesc& s) {
  // Fixes the concrete type of the component. BuildMonster later casts to the kind's class by the
  // same value, so a kind must create exactly the class it is cast to.
  switch (s.kind) {
    case Kind::Vezor: return root->AddComponent<Vezor>();
    case Kind::Mommy: return root->AddComponent<Mommy>();
    case Kind::Titan: return root->AddComponent<Titan>();
    case Kind::FlyVezor: return root->AddComponent<FlyVezor>();
    case Kind::CoinVezor: return root->AddComponent<CoinVezor>();
    case Kind::ArmorVezor: return root->AddComponent<ArmorVezor>();
  }
  return root->AddComponent<Vezor>();
}

// Four kinds share the "monster" names, yet each template still gets clips of its own, because the
// key poses contain that monster's hip height.
const char* ClipPrefix(Kind k) { return k == Kind::Mommy ? "mommy" : k == Kind::Titan ? "titan" : "monster"; }

// The titan's clip table and its three colour sets of striped skins.
void DressTitan(Titan* t, const DataBrokenAnim& table, TitanColor titanColor) {
  t->dataBrokenAnimTitan = table;
  t->titanColor = titanColor;
  // The three arrays are indexed by TitanColor: red, green, violet. The texture lists filled below
  // inherit that order, and Titan::LoadTexture picks from them by the same number.
  const Color body[] = {Rgb(0xb3342c), Rgb(0x4f8a3a), Rgb(0x5d4bb0)};
  const Color dark[] = {Rgb(0x6e1a16), Rgb(0x2c5222), Rgb(0x302470)};
  const Color face[] = {Rgb(0xe9a27c), Rgb(0xc9d98a), Rgb(0xb6a8f0)};
  for (int c = 0; c < 3; ++c) {
    t->bodyTextureDic.push_back(StripeTexture(body[c], dark[c], 4));
    t->faceTextureDic.push_back(StripeTexture(face[c], face[c] * 0.85f, 8));
    // The limbs use the body's two colours exchanged and in narrower bands, so they stand out from
    // the torso in the same skin.
    t->limbTextureDic.push_back(StripeTexture(dark[c], body[c], 3));
  }
}

// The ragdoll puppet (its bodies are the hit colliders) and the loose pieces
// each body throws off when the limb comes off, named like the bodies.
std::map<std::string, eng::GameObject*> BuildPuppet(eng::GameObject* root, BaseEnemy* e, const Proportions& pr,
                                                    const MonsterLook& l, const Palette& pal) {
  eng::GameObject* puppet = eng::NewObject("Puppet", &root->transform());
  puppet->SetLayer(eng::layers::BodyPart);
  auto* hit = puppet->AddComponent<eng::RagdollHitBehaviour>();
  hit->pinWeightThreshold = 0.3f;
  hit->regainSpeed = 0.f;
  auto* rag = puppet->AddComponent<eng::Ragdoll>();
  // Needs the finished skeleton under the root, because every body is matched to a bone by path.
  rag->Build(RagdollFor(pr, l), &root->transform());
  // Walking unhurt, the bodies ride on the animation; a hit lets them go.
  rag->SetKinematicWhilePinned(true);
  e->puppetObj = puppet;
  e->ragdollRig = rag;
  e->ragdollHitBehaviour = hit;
  std::map<std::string, eng::GameObject*> pieces;
  for (int i = 0; i < rag->bodyCount(); ++i) {
    eng::Rigidbody* body = rag->body(i);
    eng::GameObject* bgo = body->gameObject();
    // A shot meets the body and not the root, so the tag that tells walkers from flyers is copied
    // to each body.
    bgo->tag = root->tag;
    eng::GameObject* piece = BuildPiece(bgo->name, &bgo->transform(), pr, l, pal);
    // Pieces hang under their bone's body in the bone's frame.
    piece->SetActive(false);
    piece->SetLayer(eng::layers::Default);
    auto* prb = piece->AddComponent<eng::Rigidbody>();
    prb->SetMass(body->mass());
    prb->SetKinematic(true);
    pieces[bgo->name] = piece;
  }
  return pieces;
}

// The lists of loose pieces per limb, as the damage model drops them.
void ListLimbPieces(BaseEnemy* e, const std::map<std::string, eng::GameObject*>& pieces) {
  // A name without a piece is skipped, so a list may come out shorter but never holds an empty
  // entry from a missing part.
  auto list = [&](std::initializer_list<const char*> names) {
    std::vector<eng::Ref<eng::GameObject>> v;
    for (const char* n : names)
      if (auto it = pieces.find(n); it != pieces.end()) v.emplace_back(it->second);
    return v;
  };
  // Arms and legs are listed from the joint at the torso outwards. Every loose piece belongs to
  // exactly one of the six lists.
  e->leftArmPartList = list({"LeftUpperArm", "LeftLowerArm", "LeftHand"});
  e->rightArmPartList = list({"RightUpperArm", "RightLowerArm", "RightHand"});
  e->leftLegPartList = list({"LeftUpperLeg", "LeftLowerLeg"});
  e->rightLegPartList = list({"RightUpperLeg", "RightLowerLeg"});
  e->headPart = list({"Neck", "Head"});
  e->hipPart = list({"Hips", "Spine"});
}

// The health bar above the head, hidden until the first hit.
void BuildHealthBar(eng::GameObject* root, BaseEnemy* e, float top, const MonsterLook& l, eng::Transform* head) {
  eng::GameObject* bar = eng::NewObject("HeathBar", &root->transform());
  // Placed above the top of the head and scaled with the monster, so the bar keeps its proportion
  // to the body. The children's sizes are given for height 1.
  bar->transform().SetLocalPosition({0.f, top + 0.8f * l.height, 0.f});
  bar->transform().SetLocalScale(glm::vec3(l.height));
  auto* hb = bar->AddComponent<HeathBar>();
  // It rides the head bone, as high above it as it stands in the rest pose.
  if (head) {
    hb->follow = head;
    // Both heights are world positions in the rest pose, so the root's own place cancels out and
    // the plain gap between head and bar remains. Without a head bone the bar stays at its fixed
    // offset from the root.
    hb->followHeight = bar->transform().position().y - head->position().y;
  }
  // The quads face the bar's +Z, which HeathBar points back at the camera.
  const glm::quat facing = E(0.f, 180.f, 0.f);
  // The plate lies 0.02 behind the fill, away from the camera, so the two quads do not flicker
  // through each other. Its 3.2 by 0.45 leaves an even-looking rim around the fill of 3 by 0.3.
  MeshObject("Back", &bar->transform(), eng::meshes::UnitQuad(), Mat("hp_back", Rgb(0x222222), eng::shaders::Unlit),
             {0.f, 0.f, -0.02f}, {3.2f, 0.45f, 1.f}, facing);
  eng::GameObject* fill =
      MeshObject("Fill", &bar->transform(), eng::meshes::UnitQuad(), Mat("hp_fill", Rgb(0xe8322e), eng::shaders::Unlit),
                 {0.f, 0.f, 0.f}, {3.f, 0.3f, 1.f}, facing);
  auto* hp = fill->AddComponent<EnemyHealthFill>();
  // Must equal the X scale of the fill quad above, which is the length of a full bar.
  hp->width = 3.f;
  bar->SetActive(false);
  e->hpBar = bar;
  e->hpImg = hp;
}

// The flying monster's jetpack with its two flames; its explosion centre sits
// low, where the bomb drops from.
void AddJetpack(FlyVezor* fly, eng::Transform* spine, eng::GameObject* centre, float lift, const MonsterLook& l,
                const Palette& pal) {
  // Hung on the spine bone, so the pack leans and turns with the torso; -Z puts it on the back.
  eng::GameObject* jet = MeshObject("Jetpack", spine, eng::meshes::UnitBox(), Mat("jetpack", Rgb(0x6d7680)),
                                    {0.f, 1.1f * l.height, -1.1f * l.girth * l.height}, {1.6f, 1.8f, 0.8f});
  for (float x : {-0.35f, 0.35f}) {
    MeshObject("Nozzle", &jet->transform(), eng::meshes::UnitCylinder(), pal.dark, {x, -0.6f, 0.f}, {0.3f, 0.2f, 0.5f});
    // The flame has to be a direct child of the jetpack: FlyVezor::Die goes through the direct
    // children of the renderer's object to stop their particles, and a deeper one would keep
    // burning.
    eng::GameObject* flame = eng::NewObject("Flame", &jet->transform());
    flame->transform().SetLocalPosition({x, -0.8f, 0.f});
    auto* ps = flame->AddComponent<eng::ParticleSystem>();
    game::content::ApplyPreset(*ps, game::content::ParticlePreset::Flames);
  }
  fly->jetpackRenderer = jet->GetComponent<eng::MeshRenderer>();
  fly->boomPrefab = BombTemplate();
  // Replaces the chest-high position set in BuildMonster, so this has to run after it. At height 1
  // the lift is 3.5 and the centre ends at 3.0.
  centre->transform().SetLocalPosition({0.f, lift - 0.5f, 0.f});
}

// The coin carrier's sack and the point its coin burst starts from.
void AddCoinSack(CoinVezor* coin, eng::GameObject* root, eng::Transform* spine, float top, const MonsterLook& l) {
  MeshObject("CoinSack", spine, eng::meshes::UnitSphere(), Mat("coin_sack", Rgb(0x8a5a2b)),
             {0.f, 1.2f * l.height, -1.2f * l.girth * l.height}, {1.6f, 1.9f, 1.3f});
  MeshObject("Coin", spine, eng::meshes::UnitCylinder(), Mat("coin", Rgb(0xf2c230)),
             {0.f, 2.3f * l.height, -1.0f * l.girth * l.height}, {0.8f, 0.08f, 0.8f}, E(80.f));
  // A child of the root and not of the spine, so the burst starts at head height above the root
  // even if the body has bent or fallen.
  eng::GameObject* gen = eng::NewObject("CoinGeneratePos", &root->transform());
  gen->transform().SetLocalPosition({0.f, top, 0.f});
  coin->generatePos = &gen->transform();
  coin->coinFxPrefab = HostageTemplates::Get(HostageTemplates::kCoinBurst);
}

// The armoured monster's plates on its head, chest and upper arms, each
// breakable and linked from the piece of the limb it covers.
void AddArmorPlates(ArmorVezor* armored, eng::Ragdoll* rag, std::map<std::string, eng::GameObject*>& pieces,
                    const MonsterLook& l) {
  // X-ray like the body it covers: the body's hidden-part pass runs before
  // x-ray models draw, so the plates do not make the body behind them glow.
  MatPtr steel = Mat("armor_steel", Rgb(0x9aa3ad), eng::shaders::XRay);
  // Positions and sizes are in the frame of the body that carries the plate, and boxes are used
  // both for the look and for the collider.
  struct Plate {
    const char* part;
    glm::vec3 pos, size;
  };
  const float g = l.girth * l.height, h = l.height;
  const Plate plates[] = {{"Head", {0.f, 0.85f * h, 0.1f * h}, {1.4f * h, 0.5f * h, 1.45f * h}},
                          {"Spine", {0.f, 1.2f * h, 0.75f * g}, {1.9f * g, 1.7f * h, 0.35f}},
                          {"LeftUpperArm", {-0.1f, -0.1f, 0.f}, {1.f * g, 0.5f, 1.f * g}},
                          {"RightUpperArm", {0.1f, -0.1f, 0.f}, {1.f * g, 0.5f, 1.f * g}}};
  for (const Plate& p : plates) {
    eng::GameObject* body = nullptr;
    for (int i = 0; i < rag->bodyCount(); ++i)
      if (rag->body(i)->gameObject()->name == p.part) body = rag->body(i)->gameObject();
    // A part without a body simply goes without its plate.
    if (!body) continue;
    // The plate hangs on the ragdoll body and not on the bone. It moves with the body once that is
    // released, and BrokenObject::Breaking can find the wearer's ragdoll by searching upwards from
    // it.
    eng::GameObject* plate =
        MeshObject(std::string("Armor") + p.part, &body->transform(), eng::meshes::UnitBox(), steel, p.pos, p.size);
    plate->SetLayer(eng::layers::Armor);
    plate->AddComponent<eng::BoxCollider>();
    auto* bo = plate->AddComponent<BrokenObject>();
    bo->brokenPrefab = BrokenArmorTemplate(std::string("BrokenArmor") + p.part, p.size, steel);
    // The plate is linked twice: from the monster, which shatters what is left at death, and from
    // the loose piece, which shatters it when that limb is severed.
    armored->brokenObjectList.emplace_back(bo);
    if (auto it = pieces.find(p.part); it != pieces.end()) it->second->AddComponent<BodyPart>()->brokenObject = bo;
  }
}

eng::GameObject* BuildMonster(const MonsterDesc& s) {
  const MonsterLook& l = s.look;
  const Proportions pr = Scaled(l);
  const bool flying = s.kind == Kind::FlyVezor;
  const float lift = flying ? 3.5f * l.height : 0.f;
  // The highest point of the head in the rest pose. With every factor at 1, a walker has 3.5 +
  // 0.35 + 2.1 + 0.45 + 1.3 = 7.7. A flyer's lift is included, so the agent's height and the
  // health bar account for it.
  const float top = lift + pr.hipsY + pr.spine + pr.neck + pr.head + 1.3f * l.head * l.height;

  eng::GameObject* root = eng::NewTemplate(s.name);
  root->SetLayer(eng::layers::Radgoll);
  root->tag = flying ? "FlyEnemy" : "Enemy";
  BaseEnemy* e = AddKind(root, s);
  e->speed = s.speed;
  e->timeRecuperation = 1.2f;
  e->destroyHeathRatio = 50;
  e->headShotDamageRatio = 4;

  // A small marker inside the hips: what the hostages' mood test finds.
  auto* marker = root->AddComponent<eng::SphereCollider>();
  marker->SetTrigger(true);
  marker->SetIgnoresOwnHierarchy(true);  // the monster's own bodies surround it
  marker->SetRadius(0.3f);
  marker->SetCenter({0.f, lift + pr.hipsY, 0.f});

  auto* agent = root->AddComponent<eng::NavMeshAgent>();
  agent->speed = s.speed;
  // Follows the body's width, but a girth times height above 2.5 reaches the limit of 3.5, which
  // keeps the largest monsters able to pass on the navmesh.
  agent->radius = std::min(1.4f * l.girth * l.height, 3.5f);
  agent->height = top;
  agent->stoppingDistance = 1.5f;
  agent->angularSpeed = 180.f;
  e->enemyAgent = agent;

  // Skeleton and the intact model.
  BuildSkeleton(&root->transform(), pr, lift);
  eng::Transform* armature = root->transform().Find("Armature");
  e->modelEnemy = armature->gameObject();
  Palette pal = MakePalette(l, s.name);
  if (s.kind == Kind::Titan) {
    // The titan's materials are named like its skin textures.
    pal.skin = Mat("texture_titan_body_1Material", Color(1.f));
    pal.belly = Mat("texture_titan_face_1Material", Color(1.f));
    pal.accent = Mat("texture_titan_limbs_1Material", Color(1.f));
  }
  e->deathMaterial = pal.death;
  // Resolves paths from the root, so it comes after BuildSkeleton.
  eng::Skeleton sk(&root->transform());
  for (const char* part : kPieces) {
    eng::Transform* b = sk.Resolve(PathOf(part));
    e->rootPartList.emplace_back(BuildPiece(part, b, pr, l, pal));
  }

  // Clips and controller.
  KindClips clips = BuildClips(ClipPrefix(s.kind), pr.hipsY);
  auto* anim = root->AddComponent<eng::Animator>();
  anim->SetController(clips.controller);
  e->enemyAnimator = anim;
  e->clipSet = clips.set;
  // Mommy and Titan carry a table of their own because their clip names start with their own
  // prefix; the other kinds are not given one here.
  if (s.kind == Kind::Mommy) static_cast<Mommy*>(e)->dataBrokenAnimMommy = clips.table;
  if (s.kind == Kind::Titan) DressTitan(static_cast<Titan*>(e), clips.table, s.titanColor);

  // The returned map is needed twice, for the limb lists and for the armour links, so the puppet
  // comes before both.
  std::map<std::string, eng::GameObject*> pieces = BuildPuppet(root, e, pr, l, pal);
  ListLimbPieces(e, pieces);
  BuildHealthBar(root, e, top, l, sk.Resolve(PathOf("Head")));

  eng::GameObject* centre = eng::NewObject("CenterExplosion", &root->transform());
  centre->transform().SetLocalPosition({0.f, lift + pr.hipsY + pr.spine + 0.5f * pr.neck, 0.4f});
  e->centerExplosion = centre;
  e->throwndObjectPrefab = ThrowObjectTemplate();

  // Kind extras.
  switch (s.kind) {
    // Each extra needs things made above: the spine bone, the explosion centre, or the ragdoll
    // with its loose pieces. The casts hold because AddKind chose the class from the same value.
    case Kind::FlyVezor: AddJetpack(static_cast<FlyVezor*>(e), sk.Resolve(bone::S), centre, lift, l, pal); break;
    case Kind::CoinVezor: AddCoinSack(static_cast<CoinVezor*>(e), root, sk.Resolve(bone::S), top, l); break;
    case Kind::ArmorVezor: AddArmorPlates(static_cast<ArmorVezor*>(e), e->ragdollRig.get(), pieces, l); break;
    default: break;
  }
  return root;
}

MonsterDesc DescFor(std::string_view name) {
  MonsterDesc s;
  s.name = std::string(name);
  if (name == "Vezor") {
    s.look = LookOf(TypeEnemyIcon::Vezor);
  } else if (name == "Mommy") {
    s.kind = Kind::Mommy;
    s.look = LookOf(TypeEnemyIcon::Mommy);
    s.speed = 2.6f;
  } else if (name == "Titan" || name == "TitanRed" || name == "TitanBlue") {
    s.kind = Kind::Titan;
    s.look = LookOf(TypeEnemyIcon::Titan);
    // "TitanBlue" selects the violet skin, and the plain name the green one. The choice is kept in
    // the template and used up to level 20; after that LoadTexture draws a random colour.
    s.titanColor = name == "TitanRed" ? TitanColor::Red : name == "TitanBlue" ? TitanColor::Violet : TitanColor::Green;
    s.speed = 2.4f;
  } else if (name == "FlyVezor") {
    s.kind = Kind::FlyVezor;
    s.look = LookOf(TypeEnemyIcon::Killy);
    // Shrinks the whole figure, since every other measure is multiplied by height, and with it the
    // height at which it flies.
    s.look.height *= 0.8f;
    s.speed = 3.5f;
  } else if (name == "CoinVezor") {
    s.kind = Kind::CoinVezor;
    s.look = LookOf(TypeEnemyIcon::Freddy);
  } else if (name == "ArmorVezor") {
    s.kind = Kind::ArmorVezor;
    s.look = LookOf(TypeEnemyIcon::Armor);
    s.speed = 2.6f;
  } else {
    // An empty name is the sign for "unknown"; BuildMonsterTemplate tests it before building
    // anything.
    s.name.clear();
  }
  return s;
}

}  // namespace

MonsterLook LookOf(TypeEnemyIcon type) {
  // Giants: a plain walker stands about as high as a four-storey house.
  MonsterLook l;
  auto set = [&](unsigned skin, unsigned belly, unsigned accent, unsigned eye, float height, float girth, float arms,
                 float head, bool horns, bool tail) {
    // The height column is relative and kGiant turns it into the real scale. Girth, arms and head
    // are factors applied on top of height, so they are not multiplied here.
    l = {Rgb(skin), Rgb(belly), Rgb(accent), Rgb(eye), kGiant * height, girth, arms, head, horns, tail};
  };
  switch (type) {
    case TypeEnemyIcon::Vezor: set(0x4f8f3c, 0xb7c97a, 0x2d4f22, 0xffe14d, 1.f, 1.f, 1.f, 1.f, false, true); break;
    case TypeEnemyIcon::Mommy:
      set(0x8a4f9e, 0xe3b7d9, 0x4b2458, 0xff5a5a, 1.12f, 0.8f, 1.25f, 0.9f, false, false);
      break;
    case TypeEnemyIcon::Gator:
      set(0x5e7a2e, 0xd7cf8c, 0x33421a, 0xffb300, 0.95f, 1.15f, 0.85f, 1.2f, false, true);
      break;
    case TypeEnemyIcon::Freddy: set(0x8c5a34, 0xd9a874, 0x4a2c17, 0xfff1a0, 1.f, 1.2f, 1.f, 1.1f, true, false); break;
    case TypeEnemyIcon::Killy: set(0xe6e1d8, 0xc23b3b, 0x6b1414, 0x1a1a1a, 1.f, 0.85f, 1.1f, 1.f, false, false); break;
    case TypeEnemyIcon::Armor:
      set(0x5b6470, 0xa9b3bd, 0x2f353c, 0x59d0ff, 1.05f, 1.25f, 1.f, 0.95f, true, false);
      break;
    case TypeEnemyIcon::GreenGoblin:
      set(0x6fd13c, 0xe9f5a8, 0x3a2a6b, 0xff3030, 0.85f, 0.9f, 1.15f, 1.25f, true, false);
      break;
    case TypeEnemyIcon::Thanos:
      set(0x7c5fae, 0xc9b07a, 0xd4a020, 0x9fe8ff, 1.2f, 1.3f, 1.05f, 0.9f, false, false);
      break;
    case TypeEnemyIcon::Titan: set(0x4f8a3a, 0xc9d98a, 0x2c5222, 0xffffff, 1.45f, 1.3f, 1.1f, 0.85f, true, true); break;
    case TypeEnemyIcon::Brontel:
      set(0xd9722b, 0xf5d29a, 0x7a3510, 0x2b2bff, 1.1f, 1.1f, 0.9f, 1.05f, true, true);
      break;
  }
  // A type without a case comes back with the default values of MonsterLook.
  return l;
}

const std::vector<std::string>& MonsterTemplateNames() {
  // Lists the names BuildMonsterTemplate accepts. A new monster needs an entry here and a branch
  // in DescFor.
  static const std::vector<std::string> names = {"Vezor",    "Mommy",     "Titan",      "TitanRed",    "TitanBlue",
                                                 "FlyVezor", "CoinVezor", "ArmorVezor", "ThrowObject", "Bomb"};
  return names;
}

eng::GameObject* BuildMonsterTemplate(std::string_view name) {
  // The two projectiles come from the shared store, so repeated calls return the same object,
  // whereas a monster name builds a new template each time. An unknown name is logged and gives
  // null.
  if (name == "ThrowObject") return ThrowObjectTemplate();
  if (name == "Bomb") return BombTemplate();
  MonsterDesc s = DescFor(name);
  if (s.name.empty()) {
    eng::Log::Error(eng::Str("monster templates: no template named '", name, "'"));
    return nullptr;
  }
  return BuildMonster(s);
}

eng::GameObject* BuildLookTemplate(TypeEnemyIcon type) {
  // The kind stays Vezor, so any look can be had with plain walker behaviour and without bombs,
  // coins or armour. A titan look made this way uses its palette colours and not the striped
  // skins.
  MonsterDesc s;
  s.name = eng::Str("Look_", ToString(type));
  s.look = LookOf(type);
  return BuildMonster(s);
}

}  // namespace game
