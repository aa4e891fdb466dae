#pragma once
// The project's 32 physics layers, in one table. Scenes, templates and game
// code address layers by these numbers or by the names below; a GameObject's
// layer() is one of them.
//
//   layer  name             role in the game
//   -----  ---------------  -------------------------------------------------
//     0    "Default"
//     1    "TransparentFX"
//     2    "Ignore Raycast" left out of kDefaultRaycastLayers
//     4    "Water"          dead monsters' rigid bodies; the rifle ray skips it
//     5    "UI"
//     8    "Ground"         hostage rooftop test, shell explosions, coins
//     9    "Hostage"        hostages (blasts look for them here)
//    10    "Sky"            skipped by the rifle ray
//    11    "Bullet"         bullets; skipped by the rifle ray
//    12    "BrickKiller"    bricks that touch it vanish
//    13    "Radgoll"        monster ragdoll bodies (hostage mood test)
//    14    "BodyPart"       living monster body parts (hit colliders)
//    15    "HostageKiller"  objects that kill hostages on contact
//    16    "Core"           skipped by the hostage rooftop ground test
//    19    "Brick"          bricks of breakable buildings
//    21    "Armor"          monster armour pieces
//    23    "Prop"           small breakable props
//
// The numbers 4, 8, 9, 12, 14, 15, 19, 21 and 23 are fixed by the game's
// data; 10, 11, 13 and 16 were free and are ours. Unnamed layers read "".
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace eng {

namespace layers {
inline constexpr int Default = 0;
inline constexpr int TransparentFX = 1;
inline constexpr int IgnoreRaycast = 2;
inline constexpr int Water = 4;
inline constexpr int UI = 5;
inline constexpr int Ground = 8;
inline constexpr int Hostage = 9;
inline constexpr int Sky = 10;
inline constexpr int Bullet = 11;
inline constexpr int BrickKiller = 12;
inline constexpr int Radgoll = 13;
inline constexpr int BodyPart = 14;
inline constexpr int HostageKiller = 15;
inline constexpr int Core = 16;
inline constexpr int Brick = 19;
inline constexpr int Armor = 21;
inline constexpr int Prop = 23;
inline constexpr int kCount = 32;
}  // namespace layers

// Layer masks are plain ints with bit n standing for layer n, so masks
// combine with |, & and ~ as the game writes them.
inline constexpr int kAllLayers = ~0;
inline constexpr int kDefaultRaycastLayers = ~(1 << layers::IgnoreRaycast);

class LayerMask {
 public:
  // -1 when no layer has that name.
  static int NameToLayer(std::string_view name);
  // "" for an unnamed or out-of-range layer.
  static std::string_view LayerToName(int layer);
  // Mask of the named layers; unknown names are logged and ignored.
  static int GetMask(std::initializer_list<std::string_view> names);
  static constexpr int Bit(int layer) { return layer >= 0 && layer < layers::kCount ? 1 << layer : 0; }
  static constexpr bool Contains(int mask, int layer) { return (mask & Bit(layer)) != 0; }
};

}  // namespace eng
