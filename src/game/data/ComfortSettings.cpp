/*
 * Keeps the player's comfort choices in the run's RunComfort and mirrors them to PlayerPrefs. Load
 * builds a full set from the store, replacing bad values by defaults; Set compares a wanted set
 * with the live one and writes the keys that differ. Both raise Changed after the live copy is
 * updated, and only if it changed. Load, Set and Changed dereference the run's RunComfort, so a
 * run must exist; Current and GetHasFiredOnce test for it first.
 */
#include "game/data/ComfortSettings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/PlayerPrefs.h"
#include "game/core/RunServices.h"

namespace game {

using eng::PlayerPrefs;

namespace {

constexpr const char* kAim = "AIM_SENSITIVITY";
constexpr const char* kScope = "SCOPE_SENSITIVITY";
constexpr const char* kLeftHanded = "LEFT_HANDED";
constexpr const char* kXray = "XRAY_LOOK";
constexpr const char* kText = "TEXT_SIZE";
constexpr const char* kHaptics = "HAPTICS_STRENGTH";
constexpr const char* kReducedMotion = "REDUCED_MOTION";
constexpr const char* kFiredOnce = "FIRST_SHOT_FIRED";

// What the run holds: the live settings, their listeners, and whether the
// bad first-shot mark was reported.
struct RunComfort {
  ComfortSettings live;
  eng::Event<const ComfortSettings&> changed;
  bool firedReported = false;
};
// Reading, storing and listening need a current engine (the run).
RunComfort& Run() { return *RunServices::Find<RunComfort>(); }
ComfortSettings& Live() { return Run().live; }

// The keys are read once, at start-up: one message per bad key and start.
void ReportOutOfRange(const char* key, const std::string& value, const std::string& fallback) {
  eng::Log::Warning(eng::Str("Stored ", key, " = ", value, " is out of range; using ", fallback));
}

// A missing key gives 1 without a report. A stored 2.5 is reported and also gives 1; it is not
// pulled to 2 as ClampSensitivity would do.
float ReadSensitivity(const char* key) {
  if (!PlayerPrefs::HasKey(key)) return 1.f;
  const float v = PlayerPrefs::GetFloat(key, 1.f);
  if (std::isfinite(v) && v >= ComfortSettings::kMinSensitivity && v <= ComfortSettings::kMaxSensitivity) return v;
  ReportOutOfRange(key, std::to_string(v), "1");
  return 1.f;
}

// An int key holding 0..maxValue; anything else reads as `fallback`.
int ReadChoice(const char* key, int maxValue, int fallback) {
  if (!PlayerPrefs::HasKey(key)) return fallback;
  const int v = PlayerPrefs::GetInt(key, fallback);
  // Load casts the result to an enumeration, so the range is settled here: a stored 2 for
  // TEXT_SIZE, whose largest member is 1, gives the fallback.
  if (v >= 0 && v <= maxValue) return v;
  ReportOutOfRange(key, std::to_string(v), std::to_string(fallback));
  return fallback;
}

}  // namespace

float ComfortSettings::HapticsScale() const {
  switch (haptics) {
    case HapticsStrength::Off: return 0.f;
    case HapticsStrength::Light: return 0.5f;
    case HapticsStrength::Strong: return 1.f;
  }
  // Reached only if haptics holds a value outside the three members; it then acts as Strong, the
  // default.
  return 1.f;
}

float ComfortSettings::ClampSensitivity(float s) {
  // Not-a-number compares false with both limits, so clamp would hand it back. Infinities also
  // become 1 here, not the nearest limit.
  if (!std::isfinite(s)) return 1.f;
  return std::clamp(s, kMinSensitivity, kMaxSensitivity);
}

const ComfortSettings& ComfortSettings::Current() {
  // Without a run (a tool drawing on its own) the defaults apply.
  static const ComfortSettings kDefaults;
  RunComfort* run = RunServices::Find<RunComfort>();
  // Callers get a reference to the live object, so it shows later changes; copy it to keep the old
  // values.
  return run ? run->live : kDefaults;
}

eng::Event<const ComfortSettings&>& ComfortSettings::Changed() { return Run().changed; }

void ComfortSettings::Load() {
  Run().firedReported = false;
  // Supplies the enum fallbacks from the struct. The sensitivities and the two switches have
  // theirs written out, so a new default for those must be changed here too.
  const ComfortSettings d;
  ComfortSettings s;
  s.aimSensitivity = ReadSensitivity(kAim);
  s.scopeSensitivity = ReadSensitivity(kScope);
  s.leftHanded = ReadChoice(kLeftHanded, 1, 0) == 1;
  s.xrayLook = static_cast<XrayLook>(ReadChoice(kXray, 1, static_cast<int>(d.xrayLook)));
  s.textSize = static_cast<TextSize>(ReadChoice(kText, 1, static_cast<int>(d.textSize)));
  s.haptics = static_cast<HapticsStrength>(ReadChoice(kHaptics, 2, static_cast<int>(d.haptics)));
  s.reducedMotion = ReadChoice(kReducedMotion, 1, 0) == 1;
  // Compared before the assignment, after which the two would be equal.
  const bool changed = !(s == Live());
  Live() = s;
  if (changed) Changed().Invoke(Live());
}

void ComfortSettings::Set(const ComfortSettings& wanted) {
  ComfortSettings s = wanted;
  // Clamping comes before the comparison: asking for 3 while 2 is live counts as no change, so
  // nothing is stored or raised.
  s.aimSensitivity = ClampSensitivity(s.aimSensitivity);
  s.scopeSensitivity = ClampSensitivity(s.scopeSensitivity);
  ComfortSettings& live = Live();
  if (s == live) return;
  // These tests need the old values, so `live` is assigned only after the last of them.
  if (s.aimSensitivity != live.aimSensitivity) PlayerPrefs::SetFloat(kAim, s.aimSensitivity);
  if (s.scopeSensitivity != live.scopeSensitivity) PlayerPrefs::SetFloat(kScope, s.scopeSensitivity);
  if (s.leftHanded != live.leftHanded) PlayerPrefs::SetInt(kLeftHanded, s.leftHanded ? 1 : 0);
  if (s.xrayLook != live.xrayLook) PlayerPrefs::SetInt(kXray, static_cast<int>(s.xrayLook));
  if (s.textSize != live.textSize) PlayerPrefs::SetInt(kText, static_cast<int>(s.textSize));
  if (s.haptics != live.haptics) PlayerPrefs::SetInt(kHaptics, static_cast<int>(s.haptics));
  if (s.reducedMotion != live.reducedMotion) PlayerPrefs::SetInt(kReducedMotion, s.reducedMotion ? 1 : 0);
  // Assigned before the event, so a listener that calls Current sees the new settings.
  live = s;
  Changed().Invoke(live);
}

bool GetHasFiredOnce() {
  const int v = PlayerPrefs::GetInt(kFiredOnce, 0);
  if (v == 0 || v == 1) return v == 1;
  // Read at every play start: reported once a run (Load starts a run).
  if (RunComfort* run = RunServices::Find<RunComfort>()) {
    // Without a run there is nowhere to remember the report, so none is made.
    if (!run->firedReported) ReportOutOfRange(kFiredOnce, std::to_string(v), "0");
    run->firedReported = true;
  }
  return false;
}
void SetHasFiredOnce() { PlayerPrefs::SetInt(kFiredOnce, 1); }

}  // namespace game
