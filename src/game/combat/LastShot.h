#pragma once
// The weapons' side of the last-shot slow motion, for the monster whose
// death is held back when it takes the killing rifle hit. The monster that
// takes the killing hit decides and freezes its own bodies, reaching these
// through the game controller (the monsters sit below the weapons):
//   if (gm->CanStartLastShot()) { ...; gm->StartLastShotView(); }
// The bullet finishes the sequence when it reaches a monster volume
// (NormalBullet::CheckSlowDieLastShot).
namespace game {

// Metres of the killing bullet's flight shown under the bullet camera: at
// 150 m/s and a tenth of normal time, 1.6 s of real time, so the win screen
// follows the shot within about 2.1 s; long enough to see a giant whole
// at the start.
inline constexpr float kLastShotPath = 24.f;

// A slow-motion level, its last monster, and the rifle in hand.
bool CanStartLastShot();
// Moves the latest bullet to kLastShotPath before the struck point, shows
// its camera following it there, hides the top bar, hides the weapon, starts the slow
// motion, lets the bullet pass through scenery (its collider a trigger),
// sets the level's IsLastShot and deactivates the player controller.
void StartLastShotView();

}  // namespace game
