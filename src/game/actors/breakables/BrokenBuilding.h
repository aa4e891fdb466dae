#pragma once
// Breakable buildings and props.
//
// A breakable building is laid out as
//   parent
//     child 0: the intact model, tag "Apartment", with an Apartment component
//     child 1: the brick version (inactive until it breaks), with BrokenBuilding;
//              its children are the bricks (layer 19, kinematic until broken)
// A hit on one brick throws its whole section; a heavy hit (IsBreakAll) throws
// every section. Loose bricks shrink away and switch off.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/core/HitTargets.h"

namespace eng {
class Rigidbody;
}

namespace game {

class Brick : public eng::Component {
  ENG_COMPONENT(Brick)
 public:
  eng::Ref<eng::Rigidbody> BrickRigid;  // taken at start

  // Listed so a copy's handle points at the copy's own body.
  void Fields(eng::FieldVisitor& v) override { v("BrickRigid", BrickRigid); }
  void Start() override;
  void OnCollisionEnter(const eng::Collision& collision) override;

  // Takes the rigid body now if Start has not run yet.
  eng::Rigidbody* Body();
  // Shrinks to (0.08, 0.08, 0.08) over 1 s after `delay` seconds, then switches off.
  void ScaleAway(float delay);

 private:
  eng::Routine ShrinkAfter(float delay, float endScale);
};

class BrokenBuilding : public eng::Component, public BrickHitTarget {
  ENG_COMPONENT(BrokenBuilding)
 public:
  // Sections of the building, bottom to top in our templates.
  std::vector<eng::Ref<Brick>> brickList1, brickList2, brickList3, brickList4, brickList5;
  bool IsBreakAll = false;  // every section breaks on the next hit (heavy hits set it)

  // Breaks the section holding the brick named `brickName` (every section with
  // IsBreakAll), throwing its bricks with `force` .. force + 10.
  void CheckBrickListHit(const std::string& brickName, float force) override;
  void SetBreakAll() override { IsBreakAll = true; }
  void BreakingBrick(std::vector<eng::Ref<Brick>>& list, std::string_view brickName, float force);
  static void ScaleBrick(Brick& brick, float delay);

  void Fields(eng::FieldVisitor& v) override {
    v("brickList1", brickList1);
    v("brickList2", brickList2);
    v("brickList3", brickList3);
    v("brickList4", brickList4);
    v("brickList5", brickList5);
    v("IsBreakAll", IsBreakAll);
  }
};

// On the intact model: a monster body walking into it swaps in the brick version.
class Apartment : public eng::Component {
  ENG_COMPONENT(Apartment)
 public:
  void OnCollisionEnter(const eng::Collision& collision) override;
  // The same for monster bodies met through a trigger on the model.
  void OnTriggerEnter(eng::Collider& other) override;
  // Hides this model and shows its parent's second child (the bricks).
  void SwapToBroken();
};

// Returns its object to the pool 0.7 s after DestroyYourSelf.
class DestroyYourselfFx : public eng::Component {
  ENG_COMPONENT(DestroyYourselfFx)
 public:
  void DestroyYourSelf();

 private:
  eng::Routine DespawnLater();
};

// A small prop on layer 23: child 0 the intact piece, child 1 the broken
// version. Weapons swap them by switching child 1 on; Break does the same
// from code.
class BreakableProp : public eng::Component {
  ENG_COMPONENT(BreakableProp)
 public:
  // Hides the intact piece and shows the broken one. Does nothing once broken.
  void Break();
  bool isBroken() const;
  // The prop root of a collider's object (its parent), if it is a prop.
  static BreakableProp* FromPiece(eng::GameObject* piece);
};

// On a prop's broken version: when it appears, its pieces come loose and
// fly apart, then shrink away.
class PropPieces : public eng::Component {
  ENG_COMPONENT(PropPieces)
 public:
  float pieceSpeed = 4.f;  // outward and upward velocity given to each piece, m/s, >= 0
  float lifetime = 3.f;    // seconds of game time before the pieces shrink away, >= 0

  void OnEnable() override;
  void Fields(eng::FieldVisitor& v) override {
    v("pieceSpeed", pieceSpeed);
    v("lifetime", lifetime);
  }

 private:
  eng::Routine Scatter();
};

// Registers the component types above.
void RegisterBreakableComponents();

}  // namespace game
