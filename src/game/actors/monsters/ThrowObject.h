#pragma once
// What throwing monsters hurl and flying monsters drop. While it exists it
// kills every hostage within `radius` (layer 9) and breaks small props
// (layer 23) it passes; its first impact breaks the brick it struck, shows
// its explosion and returns it to the pool.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace eng {
class Rigidbody;
class Collider;
}  // namespace eng

namespace game {

class ThrownObject : public eng::Component {
  ENG_COMPONENT(ThrownObject)
 public:
  eng::Ref<eng::GameObject> thrownExploreFx;  // explosion effect template
  float radius = 2.f;                         // blast radius, metres, >= 0

  void OnEnable() override;
  void Update() override;
  void OnCollisionEnter(const eng::Collision& collision) override;
  void CheckToExplore();
  bool hasLanded() const { return !m_isCollision; }

  void Fields(eng::FieldVisitor& v) override {
    v("thrownExploreFx", thrownExploreFx);
    v("radius", radius);
  }

 private:
  eng::Ref<eng::Rigidbody> _thrownObjRigid;
  bool m_isCollision = false;
};

}  // namespace game
