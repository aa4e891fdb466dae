#pragma once
// The weapon, bullet, shell and effect templates, built in code from
// primitives once per engine, and the player's rig in the main scene.
//
//   rifle         NormalGun, ten skin models in gunList, muzzle flash, the
//                 rifle bullet, the blood splash and the headshot marker
//   destroy guns  cannon, bazooka, plasma gun, B52 bomber (DestroyGun), each
//                 with its shell
//   rifle bullet  NormalBullet on layer "Bullet": ten skin models, the bullet
//                 camera as an inactive child
//   effects       blood, explosion, muzzle flash (back to the pool after 1 s)
#include <functional>

#include "engine/core/GameObject.h"
#include "game/core/Enums.h"

namespace eng {
class ParticleSystem;
class TextMesh;
}  // namespace eng

namespace game {

class NormalGun;
class DestroyGun;
class NormalBullet;
class DestroyBullet;
class PlasmaBullet;
class PlayerController;

struct CombatTemplates {
  NormalGun* rifle = nullptr;
  DestroyGun* cannon = nullptr;
  DestroyGun* bazooka = nullptr;
  DestroyGun* plasma = nullptr;
  DestroyGun* b52 = nullptr;
  NormalBullet* rifleBullet = nullptr;
  DestroyBullet* cannonShell = nullptr;
  DestroyBullet* bazookaShell = nullptr;
  DestroyBullet* b52Shell = nullptr;
  PlasmaBullet* plasmaBullet = nullptr;
  eng::ParticleSystem* blood = nullptr;
  eng::ParticleSystem* dust = nullptr;  // a rifle bullet on a wall or the ground: a puff with chips
  eng::ParticleSystem* explosion = nullptr;
  eng::ParticleSystem* muzzleFlash = nullptr;
  eng::TextMesh* headshotMarker = nullptr;

  DestroyGun* DestroyGunFor(GunTypeName type) const;
};

// The skin models the rifle and its bullet carry, one per skin number, made
// by the content that knows them. `build` returns the model's root under
// `parent`, with the model's front along +Z and its middle at the origin.
// Without a source each skin is a plain coloured stand-in.
struct SkinModelSource {
  int weapons = 0;
  int bullets = 0;
  std::function<eng::GameObject*(TypeEquipment type, int id, eng::Transform* parent)> build;
};
// Installs the source; templates built afterwards use it (the current
// engine's templates are rebuilt on next use).
void SetSkinModelSource(SkinModelSource source);

// Registers every combat component type by name (level files, debug dumps).
void RegisterCombatComponents();

// The templates of the current engine, built on first use.
const CombatTemplates& GetCombatTemplates();

// Wires the player in the main scene:
//  - the weapon table (rifle and the four destroy guns);
//  - the tap area as a full-screen transparent image on its own canvas,
//    below every screen, taking touches only while in play;
//  - the scope overlay under the screens' ScopeUI holder, `*scopeUI` (which
//    the in-game state shows and hides): its first child gets the Scope
//    component with every image under it; with no child, a drawn overlay
//    (dark surround, lens, crosshair) is made there. Without a holder, one is
//    made on its own canvas between the 3D view and the screens and stored in
//    `*scopeUI`. A null `scopeUI` (no screens) makes no overlay.
// `mainCamera` is the camera object the weapons hang under.
void BuildPlayerRig(PlayerController* player, eng::GameObject* mainCamera, eng::Ref<eng::GameObject>* scopeUI);

}  // namespace game
