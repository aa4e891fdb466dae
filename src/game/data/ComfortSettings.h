#pragma once
// The player's comfort and accessibility choices: aim sensitivity, hand,
// x-ray look, text size, haptics strength and reduced motion. Each lives
// under its own preference key; Load reads them all at start-up and Set
// stores what changed and tells every listener, so a choice applies at once.
//
// Whatever the store holds, the live values are always in range: a stored
// value outside its range (or not a number) reads as its default, reported
// once when the keys are read; the stored value stays until the player
// chooses again. The defaults leave the game exactly as it
// plays without any of these (the autoplay bot plays at the defaults).
#include "engine/core/Event.h"

namespace game {

enum class XrayLook : int { Classic = 0, Hatched = 1 };  // red glow / colour-safe hatch and outline
enum class TextSize : int { Normal = 0, Large = 1 };
enum class HapticsStrength : int { Off = 0, Light = 1, Strong = 2 };

struct ComfortSettings {
  static constexpr float kMinSensitivity = 0.25f, kMaxSensitivity = 2.f;
  static constexpr float kLargeTextScale = 1.25f;
  static constexpr float kReducedScopeFade = 0.4f;  // share of the scope fade kept with reduced motion

  float aimSensitivity = 1.f;    // times the free view's drag-to-turn gain, kMin..kMaxSensitivity
  float scopeSensitivity = 1.f;  // the same while the scope is raised
  bool leftHanded = false;       // side buttons, special-weapon row and weapon at rest mirrored
  XrayLook xrayLook = XrayLook::Classic;
  TextSize textSize = TextSize::Normal;
  HapticsStrength haptics = HapticsStrength::Strong;  // Strong sends what the game asks for
  bool reducedMotion = false;                         // no camera shake, shorter scope fade

  float TextScale() const { return textSize == TextSize::Large ? kLargeTextScale : 1.f; }
  // Share of each vibration's length that reaches the vibrator: 0, 0.5 or 1.
  float HapticsScale() const;
  // Share of the scope overlay's fade time: 1, or kReducedScopeFade.
  float ScopeFadeScale() const { return reducedMotion ? kReducedScopeFade : 1.f; }
  // Snaps a sensitivity to its range (not-a-number gives 1).
  static float ClampSensitivity(float s);

  bool operator==(const ComfortSettings&) const = default;

  // ---- The live settings ----
  // Defaults until Load.
  static const ComfortSettings& Current();
  // Reads every key from the preference store (missing keys: defaults).
  static void Load();
  // Makes `s` current (sensitivities clamped), stores the keys that changed
  // and raises Changed when anything did.
  static void Set(const ComfortSettings& s);
  static eng::Event<const ComfortSettings&>& Changed();
};

// The stored first shot: the first-play hint shows until the player has fired.
bool GetHasFiredOnce();
void SetHasFiredOnce();

}  // namespace game
