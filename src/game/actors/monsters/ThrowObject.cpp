#include "game/actors/monsters/ThrowObject.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "game/actors/hostages/BaseHostage.h"
#include "game/core/HitTargets.h"
#include "game/core/SimplePool.h"
#include "game/sound/SoundManager.h"

namespace game {

namespace {

// The shortest rotation taking direction a onto direction b (unit vectors).
glm::quat FromTo(const glm::vec3& a, const glm::vec3& b) {
  const float d = glm::dot(a, b);
  if (d < -0.9999f) return glm::angleAxis(glm::pi<float>(), glm::vec3(1.f, 0.f, 0.f));
  const glm::vec3 c = glm::cross(a, b);
  return glm::normalize(glm::quat(1.f + d, c.x, c.y, c.z));
}

// One overlap buffer for every thrown object, made at start-up, so the
// first throw of a level allocates nothing.
std::vector<eng::Collider*> g_hits = [] {
  std::vector<eng::Collider*> v;
  v.reserve(64);
  return v;
}();
}  // namespace

void ThrownObject::OnEnable() {
  _thrownObjRigid = GetComponent<eng::Rigidbody>();
  m_isCollision = true;
}

void ThrownObject::Update() { CheckToExplore(); }

void ThrownObject::CheckToExplore() {
  const int mask = eng::LayerMask::Bit(eng::layers::Hostage) | eng::LayerMask::Bit(eng::layers::Prop);
  std::vector<eng::Collider*>& hits = g_hits;
  eng::Physics::OverlapSphere(transform()->position(), radius, mask, hits);
  for (eng::Collider* c : hits) {
    eng::GameObject* go = c ? c->gameObject() : nullptr;
    if (!go) continue;
    if (go->layer() == eng::layers::Hostage) {
      if (BaseHostage* h = go->GetComponentInParent<BaseHostage>()) h->IsBoom = true;
    } else if (go->layer() == eng::layers::Prop) {
      eng::Transform* parent = go->transform().parent();
      if (parent && parent->childCount() > 1) parent->GetChild(1)->gameObject()->SetActive(true);
      go->SetActive(false);
    }
  }
}

void ThrownObject::OnCollisionEnter(const eng::Collision& collision) {
  if (!m_isCollision) return;
  // The thrower's own body is where it starts, not something it lands on.
  if (collision.gameObject && collision.gameObject->layer() == eng::layers::BodyPart) return;
  m_isCollision = false;
  if (SoundManager* s = SoundManager::Instance()) s->PlayBrokenBuildingSound();
  if (collision.gameObject && collision.gameObject->layer() == eng::layers::Brick)
    if (BrickHitTarget* building = FindBuildingOf(collision.gameObject))
      building->CheckBrickListHit(collision.gameObject->name, 25.f);
  if (thrownExploreFx) {
    glm::vec3 at = transform()->position();
    glm::vec3 up(0.f, 1.f, 0.f);
    if (collision.contactCount() > 0) {
      at = collision.GetContact(0).point;
      up = collision.GetContact(0).normal;
    }
    // Turn the effect's up axis onto the contact normal.
    const glm::quat rot = FromTo(glm::vec3(0.f, 1.f, 0.f), glm::normalize(up));
    SimplePool::Spawn(thrownExploreFx.get(), at, rot);
  }
  if (eng::Rigidbody* rb = _thrownObjRigid.get()) {
    rb->SetVelocity(glm::vec3(0.f));
    rb->SetAngularVelocity(glm::vec3(0.f));
    rb->SetKinematic(true);
  }
  SimplePool::Despawn(gameObject());
}

}  // namespace game
