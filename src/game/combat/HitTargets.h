#pragma once
// Finding what a shot struck: the monster under the root of a struck body
// part, the building a struck brick belongs to.
#include "engine/core/GameObject.h"
#include "game/actors/BaseEnemy.h"
#include "game/actors/BrokenBuilding.h"

namespace game {

// The monster under the root of `struck`, or null.
inline BaseEnemy* FindEnemyUnderRoot(eng::GameObject* struck) {
  if (!struck) return nullptr;
  eng::GameObject* root = struck->transform().root()->gameObject();
  return root->GetComponentInChildren<BaseEnemy>(true);
}

// The building a brick belongs to (its parent's), or null.
inline BrokenBuilding* FindBuildingOf(eng::GameObject* brick) {
  if (!brick) return nullptr;
  eng::Transform* parent = brick->transform().parent();
  return parent ? parent->gameObject()->GetComponent<BrokenBuilding>() : nullptr;
}

}  // namespace game
