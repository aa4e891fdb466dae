#pragma once
// Finding what a shot struck: the monster under the root of a struck body
// part, the building a struck brick belongs to.
#include <string>

#include "engine/core/GameObject.h"
#include "game/actors/BaseEnemy.h"

namespace game {

// A breakable building as the weapons see it (BrokenBuilding implements it),
// so the weapons need nothing else of the battlefield.
class BrickHitTarget {
 public:
  virtual ~BrickHitTarget() = default;
  // Throws the section of the brick named `brickName` with `force`.
  virtual void CheckBrickListHit(const std::string& brickName, float force) = 0;
  // The next hit breaks every section.
  virtual void SetBreakAll() = 0;
};

// The monster under the root of `struck`, or null.
inline BaseEnemy* FindEnemyUnderRoot(eng::GameObject* struck) {
  if (!struck) return nullptr;
  eng::GameObject* root = struck->transform().root()->gameObject();
  return root->GetComponentInChildren<BaseEnemy>(true);
}

// The building a brick belongs to (its parent's), or null.
inline BrickHitTarget* FindBuildingOf(eng::GameObject* brick) {
  if (!brick) return nullptr;
  eng::Transform* parent = brick->transform().parent();
  return parent ? parent->gameObject()->GetComponent<BrickHitTarget>() : nullptr;
}

}  // namespace game
