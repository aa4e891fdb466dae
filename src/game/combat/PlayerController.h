#pragma once
// The shooter at the vantage point: the tap area, the gun in hand and the
// flags other parts read while a level is played.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/combat/BaseGun.h"

namespace game {

class PlayerController : public eng::Component {
  ENG_COMPONENT(PlayerController)
 public:
  eng::Ref<BaseGun> SniperGun;      // the rifle, when the player holds one
  eng::Ref<eng::GameObject> TapArea;  // the full-screen touch target
  bool IsShooting = false;          // a shot is in flight
  bool IsShowEnemyPopup = false;    // input held while the warning shows
  bool tapAreaTarget = false;       // the tap area takes touches

  // Equips the stored current weapon and loads a round.
  virtual void LoadGun() { ++loadCount; }
  // Back to the idle pose between plays.
  virtual void Reset() {
    IsShooting = false;
    IsShowEnemyPopup = false;
  }
  void SetTapAreaTarget(bool on) { tapAreaTarget = on; }
  int loadCount = 0;

  void Fields(eng::FieldVisitor& v) override {
    v("SniperGun", SniperGun);
    v("TapArea", TapArea);
  }
};

}  // namespace game
