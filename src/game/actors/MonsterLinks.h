#pragma once
// What monsters and their thrown objects need from parts of the game they do
// not own: the player's side of the last-shot slow motion, and breaking a
// building brick. Each link has a working default over what the main scene
// offers today; the owners of those parts may replace a link at start-up
// (tests replace them to observe the calls). Reset() restores the defaults.
#include <functional>

namespace eng {
class Collider;
}

namespace game {

class BaseEnemy;

struct MonsterLinks {
  // True when the weapon in hand is a heavy one: its kill never plays in
  // slow motion. Default: false (only the rifle exists).
  std::function<bool()> isDestroyGun;
  // The player's half of the last-shot start: show the latest bullet's
  // camera, hide the weapon, make the bullet's collider a trigger, activate
  // the time controller and start its slow motion, deactivate the player
  // controller's object. Default: activates the time controller's object,
  // sets time scale 0.05 with a 0.001 s physics step and deactivates the
  // player controller's object.
  std::function<void(BaseEnemy&)> startBulletView;
  // A thrown object's impact on a brick (layer 19): break the brick's section
  // of its building with `force`. Default: sends "CheckBrickListHit" with the
  // brick's name to the brick's parent, which the building answers.
  std::function<void(eng::Collider& brick, float force)> brickHit;

  static MonsterLinks& Get();
  static void Reset();
};

}  // namespace game
