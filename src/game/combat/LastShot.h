#pragma once
// The weapons' side of the last-shot slow motion, for the monster whose
// death is held back when it takes the killing rifle hit. The monster that
// takes the killing hit decides and freezes its own bodies, reaching these
// through the game controller (the monsters sit below the weapons):
//   if (gm->CanStartLastShot()) { ...; gm->StartLastShotView(); }
// The bullet finishes the sequence when it reaches a monster volume
// (NormalBullet::CheckSlowDieLastShot).
namespace game {

// A slow-motion level, its last monster, and the rifle in hand.
bool CanStartLastShot();
// Shows the latest bullet's camera, hides the weapon, starts the slow
// motion, lets the bullet pass through scenery (its collider a trigger),
// sets the level's IsLastShot and deactivates the player controller.
void StartLastShotView();

}  // namespace game
