/*
 * Contacts and weapon hits turn intact buildings and props into loose pieces that fly off, shrink
 * and switch off. A monster body touching the intact building swaps in the brick version; a brick
 * hit then goes through CheckBrickListHit to BreakingBrick, which frees a whole section and hands
 * each brick to the shrink tween. Props swap the same way, and PropPieces scatters the parts once
 * enabled. The swaps rely on child order: child 0 is intact, child 1 is broken.
 */
#include "game/actors/breakables/BrokenBuilding.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "game/core/SimplePool.h"
#include "game/core/Trace.h"
#include "game/sound/SoundManager.h"

namespace game {

namespace {
constexpr float kLooseBrickScale = 0.08f;  // scale a thrown brick shrinks to before it switches off

// Shrinks `brick` to `scale` in 1 s after `delay` seconds, then switches it off.
void ShrinkAndHide(Brick& brick, float delay, glm::vec3 scale) {
  eng::Transform* t = brick.transform();
  eng::GameObject* go = brick.gameObject();
  eng::Ref<eng::GameObject> ref(go);
  // The callback runs long after this call, so it holds a Ref and checks it in case the brick is
  // gone by then.
  eng::Tween::Scale(t, scale, 1.f).SetDelay(delay).OnComplete([ref] {
    if (ref) ref->SetActive(false);
  });
}
}  // namespace

// ---- Brick ----

void Brick::Start() { Body(); }

// A missing body is not cached, so the next call looks again; callers must handle null.
eng::Rigidbody* Brick::Body() {
  if (!BrickRigid) BrickRigid = GetComponent<eng::Rigidbody>();
  return BrickRigid.get();
}

void Brick::ScaleAway(float delay) { ShrinkAndHide(*this, delay, glm::vec3(kLooseBrickScale)); }

void Brick::OnCollisionEnter(const eng::Collision& collision) {
  // Any touch means the building is coming apart: the intact model goes.
  if (eng::Transform* root = transform()->root(); root && root->childCount() > 0)
    root->GetChild(0)->gameObject()->SetActive(false);
  // The intact model is already hidden by now, even when the contact carries no object.
  if (!collision.gameObject) return;
  int layer = collision.gameObject->layer();
  // A monster body loosens only the brick it touches; the rest of the section stays in place.
  if (layer == eng::layers::BodyPart) {
    if (eng::Rigidbody* rb = Body()) rb->SetKinematic(false);
    ShrinkAndHide(*this, 0.7f, glm::vec3(eng::Random::Range(0.01f, 0.08f)));
  } else if (layer == eng::layers::BrickKiller) {
    gameObject()->SetActive(false);
  }
}

// ---- BrokenBuilding ----

void BrokenBuilding::CheckBrickListHit(const std::string& brickName, float force) {
  BreakingBrick(brickList1, brickName, force);
  BreakingBrick(brickList2, brickName, force);
  BreakingBrick(brickList3, brickName, force);
  BreakingBrick(brickList4, brickName, force);
  BreakingBrick(brickList5, brickName, force);
}

void BrokenBuilding::BreakingBrick(std::vector<eng::Ref<Brick>>& list, std::string_view brickName, float force) {
  Brick* hit = nullptr;
  // With IsBreakAll the name is ignored and the section's first live brick becomes the hit, so its
  // position is the blast centre. Otherwise a section without the named brick is left alone.
  for (auto& b : list) {
    if (!b) continue;
    if (IsBreakAll || b->gameObject()->name == brickName) {
      hit = b.get();
      break;
    }
  }
  if (!hit) return;
  if (trace::On()) {
    const std::vector<eng::Ref<Brick>>* sections[] = {&brickList1, &brickList2, &brickList3, &brickList4, &brickList5};
    int section = 0;
    // The section number is found by the list's address, so `list` has to be one of the five
    // members, not a copy.
    for (int i = 0; i < 5; ++i)
      if (sections[i] == &list) section = i + 1;
    const eng::Transform* parent = transform()->parent();
    trace::Emit(trace::Kind::BuildingBroken, {{"building", parent ? parent->gameObject()->name : gameObject()->name},
                                              {"section", section},
                                              {"brick", hit->gameObject()->name}});
  }
  const glm::vec3 centre = hit->transform()->position();
  for (auto& ref : list) {
    Brick* b = ref.get();
    if (!b) continue;
    eng::Rigidbody* rb = b->Body();
    if (rb) {
      // A kinematic body does not respond to forces, so it is released before the push.
      rb->SetKinematic(false);
      // One draw per statement: as arguments their order would be the
      // compiler's, and ARM64 builds would throw the bricks otherwise.
      const float lift = eng::Random::Range(1.f, 2.f);
      const float radius = eng::Random::Range(1.f, 3.f);
      rb->AddExplosionForce(eng::Random::Range(force, force + 10.f), centre, radius, lift,
                            eng::ForceMode::VelocityChange);
      rb->AddTorque(glm::vec3(1.f, 0.f, 0.f) * 30.f, eng::ForceMode::VelocityChange);
    }
    // The integer range excludes its upper end, so the delay is 1 or 2 s and, with the 1 s shrink,
    // the brick is off 2 or 3 s after the hit.
    ScaleBrick(*b, static_cast<float>(eng::Random::Range(1, 3)));
  }
}

void BrokenBuilding::ScaleBrick(Brick& brick, float delay) { brick.ScaleAway(delay); }

// ---- Apartment ----

void Apartment::OnCollisionEnter(const eng::Collision& collision) {
  if (collision.gameObject && collision.gameObject->layer() == eng::layers::BodyPart) SwapToBroken();
}

void Apartment::OnTriggerEnter(eng::Collider& other) {
  // Trigger volumes on the monster do not count, only its solid colliders.
  if (other.gameObject()->layer() == eng::layers::BodyPart && !other.isTrigger()) SwapToBroken();
}

void Apartment::SwapToBroken() {
  gameObject()->SetActive(false);
  eng::Transform* parent = transform()->parent();
  trace::Emit(trace::Kind::BuildingCollapse, {{"building", parent ? parent->gameObject()->name : gameObject()->name}});
  if (parent && parent->childCount() > 1) parent->GetChild(1)->gameObject()->SetActive(true);
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayBrokenBuildingSound();
}

// ---- DestroyYourselfFx ----

void DestroyYourselfFx::DestroyYourSelf() { StartCoroutine(DespawnLater()); }

eng::Routine DestroyYourselfFx::DespawnLater() {
  co_await eng::WaitForSeconds(0.7f);
  SimplePool::Despawn(gameObject());
}

// ---- BreakableProp ----

BreakableProp* BreakableProp::FromPiece(eng::GameObject* piece) {
  // Looks at the piece and its direct parent only; a collider nested deeper yields null.
  if (!piece) return nullptr;
  if (auto* p = piece->GetComponent<BreakableProp>()) return p;
  eng::Transform* parent = piece->transform().parent();
  return parent ? parent->gameObject()->GetComponent<BreakableProp>() : nullptr;
}

// Read from the broken child's own active flag, so a prop broken by switching that child on
// directly counts too.
bool BreakableProp::isBroken() const {
  eng::Transform* t = transform();
  return t->childCount() > 1 && t->GetChild(1)->gameObject()->activeSelf();
}

void BreakableProp::Break() {
  eng::Transform* t = transform();
  if (t->childCount() < 2 || isBroken()) return;
  t->GetChild(0)->gameObject()->SetActive(false);
  t->GetChild(1)->gameObject()->SetActive(true);
}

// ---- PropPieces ----

// The pieces' bodies join the world after this component is enabled (they
// are its children), so the push waits a frame; a push now would be lost.
void PropPieces::OnEnable() { StartCoroutine(Scatter()); }

eng::Routine PropPieces::Scatter() {
  co_await eng::NextFrame();
  const glm::vec3 centre = transform()->position();
  for (int i = 0; i < transform()->childCount(); ++i) {
    eng::GameObject* piece = transform()->GetChild(i)->gameObject();
    eng::Rigidbody* rb = piece->GetComponent<eng::Rigidbody>();
    // Pieces without a body neither move nor shrink.
    if (!rb) continue;
    rb->SetKinematic(false);
    glm::vec3 away = piece->transform().position() - centre;
    away.y = 0.f;
    float len = glm::length(away);
    // Offset (3, 2, 4) flattens to length 5 and direction (0.6, 0, 0.8); at pieceSpeed 4 the push
    // is (2.4, 4, 3.2). A piece right at the centre would divide by zero, so it only goes up.
    glm::vec3 dir = len > 1e-4f ? away / len : glm::vec3(0.f);
    rb->AddForce((dir + glm::vec3(0.f, 1.f, 0.f)) * pieceSpeed, eng::ForceMode::VelocityChange);
    eng::Ref<eng::GameObject> ref(piece);
    eng::Tween::Scale(&piece->transform(), glm::vec3(0.05f), 1.f).SetDelay(lifetime).OnComplete([ref] {
      if (ref) ref->SetActive(false);
    });
  }
}

void RegisterBreakableComponents() {
  eng::ComponentRegistry::Register<Brick>();
  eng::ComponentRegistry::Register<BrokenBuilding>();
  eng::ComponentRegistry::Register<Apartment>();
  eng::ComponentRegistry::Register<DestroyYourselfFx>();
  eng::ComponentRegistry::Register<BreakableProp>();
  eng::ComponentRegistry::Register<PropPieces>();
}

}  // namespace game
