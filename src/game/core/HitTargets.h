#pragma once
// What the weapons and bullets need from the things they hit. The monsters,
// the breakable buildings and the armour pieces implement these, so the
// weapons never depend on how those work inside; a test can stand in for any
// of them with a small component.
//
// Lookups go through the engine's component search, so an implementation is
// found whether it is the object's own component or a base of it.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"

namespace game {

// A monster as a shot sees it.
class EnemyHitTarget {
 public:
  virtual ~EnemyHitTarget() = default;
  // Takes one hit: `damage` (health points) on the collider named
  // `colliderName` ("Neck" multiplies the damage; a name that matches no
  // body part, such as "Name", only takes health).
  virtual void TakeDamage(float damage, const std::string& colliderName) = 0;
  // Marks the body to be blown apart on death (heavy weapons).
  virtual void SetDestroyBody() = 0;
  // Spins the ragdoll by the limb hit (rifle hit reaction).
  virtual void CheckToTorque(const std::string& colliderName) = 0;
  // Kills a monster whose death was held back for the last-shot camera.
  virtual void CheckToDie() = 0;
  // Lets every rigid body of the monster fall freely.
  virtual void TurnOnRigid() = 0;

  // Health left; <= 0 once a killing hit arrived.
  virtual float HitHealth() const = 0;
  // Dead and counted.
  virtual bool HitIsDead() const = 0;
  // Rifle hits still play the pin-weight hit reaction.
  virtual bool HitTakesBulletEffect() const = 0;
  // Where the monster stands (its root), for the last-shot camera.
  virtual glm::vec3 HitPosition() const = 0;
};

// A breakable building (found on the parent of a struck brick).
class BrickHitTarget {
 public:
  virtual ~BrickHitTarget() = default;
  // Throws the brick named `brickName` (and those near it) with `force`.
  virtual void CheckBrickListHit(const std::string& brickName, float force) = 0;
  // The next brick hit breaks the whole building.
  virtual void SetBreakAll() = 0;
};

// An armour piece worn by a monster.
class ArmorHitTarget {
 public:
  virtual ~ArmorHitTarget() = default;
  // Replaced by its shattered version.
  virtual void Breaking() = 0;
};

// The monster under the root of `struck`, or null.
inline EnemyHitTarget* FindEnemyUnderRoot(eng::GameObject* struck) {
  if (!struck) return nullptr;
  eng::GameObject* root = struck->transform().root()->gameObject();
  return root->GetComponentInChildren<EnemyHitTarget>(true);
}

// The building a brick belongs to (its parent's), or null.
inline BrickHitTarget* FindBuildingOf(eng::GameObject* brick) {
  if (!brick) return nullptr;
  eng::Transform* parent = brick->transform().parent();
  return parent ? parent->gameObject()->GetComponent<BrickHitTarget>() : nullptr;
}

}  // namespace game
