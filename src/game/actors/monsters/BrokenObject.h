#pragma once
// Armour of armoured monsters. A `BrokenObject` is a piece that can shatter
// into its `brokenPrefab` (a template whose root carries `Armor` and whose
// children are the fragments); a `BodyPart` on a severable piece names the
// armour worn on that part, so severing the part shatters it too.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/core/HitTargets.h"

namespace game {

class BrokenObject : public eng::Component, public ArmorHitTarget {
  ENG_COMPONENT(BrokenObject)
 public:
  eng::Ref<eng::GameObject> brokenPrefab;  // the shattered version

  // Puts the shattered version where the piece is and removes the piece for
  // good.
  void Breaking() override;
  void Fields(eng::FieldVisitor& v) override { v("brokenPrefab", brokenPrefab); }
};

class BodyPart : public eng::Component {
  ENG_COMPONENT(BodyPart)
 public:
  eng::Ref<BrokenObject> brokenObject;  // armour worn on this part, or none

  void ActiveBreakingArmor();
  void Fields(eng::FieldVisitor& v) override { v("brokenObject", brokenObject); }
};

// On the shattered version: throws the fragments apart when it appears,
// then shrinks them away.
class Armor : public eng::Component {
  ENG_COMPONENT(Armor)
 public:
  std::vector<eng::Ref<eng::GameObject>> brokenPieceList;

  void Awake() override;
  void OnEnable() override;
  // Throws the pieces apart on the first frame after each enable.
  void Update() override;
  void Fields(eng::FieldVisitor& v) override { v("brokenPieceList", brokenPieceList); }

 private:
  eng::Routine ShrinkAway(eng::GameObject* piece, float delay);
  glm::vec3 throwFrom_{0.f};  // where the pieces fly from (the enable's position)
  bool throwPending_ = false;
  // Rest poses, so a shattered version taken again from the pool starts whole.
  struct Rest {
    glm::vec3 position, scale;
    glm::quat rotation;
  };
  std::vector<Rest> rest_;
};

}  // namespace game
