// The stored comfort settings: round trip, and bad stored values read as
// their defaults with one message each.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "MemoryPrefs.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/PlayerPrefs.h"
#include "engine/data/PreferenceStore.h"
#include "game/data/ComfortSettings.h"

namespace {

using eng::PlayerPrefs;
using game::ComfortSettings;

// GoogleTest makes a new fixture for each test, so settings made live in one test do not reach the
// next.
class ComfortStore : public support::MemoryPrefsTest {
 protected:
  eng::Engine engine;  // the live settings belong to its run
};

TEST_F(ComfortStore, NothingStoredReadsAsTheDefaultsWhichChangeNothing) {
  ComfortSettings::Load();
  const ComfortSettings& s = ComfortSettings::Current();
  // Compares with whatever the struct's defaults are; the numbers below pin those defaults, so a
  // changed default fails here. The scales are factors, and 1 leaves things as they are.
  EXPECT_EQ(s, ComfortSettings{});
  EXPECT_EQ(s.aimSensitivity, 1.f);
  EXPECT_EQ(s.scopeSensitivity, 1.f);
  EXPECT_EQ(s.HapticsScale(), 1.f);
  EXPECT_EQ(s.ScopeFadeScale(), 1.f);
  EXPECT_EQ(s.TextScale(), 1.f);
}

TEST_F(ComfortStore, EveryChoiceIsStoredUnderItsKeyAndReadBackAtTheNextStart) {
  int changes = 0;
  // The listener holds a reference to the local counter, so it is removed before the test ends.
  const eng::ListenerId id = ComfortSettings::Changed().Add([&](const ComfortSettings&) { ++changes; });
  ComfortSettings s;
  s.aimSensitivity = 1.5f;
  s.scopeSensitivity = 0.25f;
  s.leftHanded = true;
  s.xrayLook = game::XrayLook::Hatched;
  s.textSize = game::TextSize::Large;
  s.haptics = game::HapticsStrength::Light;
  s.reducedMotion = true;
  ComfortSettings::Set(s);
  ComfortSettings::Set(s);  // no change, no news
  // Checked before the reset below, which is a change of its own and would be counted too.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(PlayerPrefs::GetFloat("AIM_SENSITIVITY"), 1.5f);
  EXPECT_EQ(PlayerPrefs::GetInt("HAPTICS_STRENGTH"), 1);

  // Set writes to the store as well, so this overwrites the saved choices. The keys are then
  // written by hand, and Load alone has to bring them back.
  ComfortSettings::Set(ComfortSettings{});  // as if another run had started
  PlayerPrefs::SetFloat("AIM_SENSITIVITY", 1.5f);
  PlayerPrefs::SetFloat("SCOPE_SENSITIVITY", 0.25f);
  // For each of these keys 1 is the choice made in `s`: left-handed, hatched, large, light,
  // reduced. Renumbering one of those enums would change the meaning of values already stored, and
  // fails here.
  for (const char* k : {"LEFT_HANDED", "XRAY_LOOK", "TEXT_SIZE", "HAPTICS_STRENGTH", "REDUCED_MOTION"})
    PlayerPrefs::SetInt(k, 1);
  ComfortSettings::Load();
  EXPECT_EQ(ComfortSettings::Current(), s);
  ComfortSettings::Changed().Remove(id);
}

// Set moves a value to the nearest end of 0.25 to 2, so 9 becomes 2 and 0 becomes 0.25. Load
// treats the same fault differently: a stored 2.5 reads as the default 1, not as 2.
TEST_F(ComfortStore, SensitivitiesSetOutOfRangeAreClampedToIt) {
  ComfortSettings s;
  s.aimSensitivity = 9.f;
  s.scopeSensitivity = 0.f;
  ComfortSettings::Set(s);
  EXPECT_EQ(ComfortSettings::Current().aimSensitivity, 2.f);
  EXPECT_EQ(ComfortSettings::Current().scopeSensitivity, 0.25f);
  // NaN has no nearest end, so it falls back to the default.
  s.aimSensitivity = std::numeric_limits<float>::quiet_NaN();
  ComfortSettings::Set(s);
  EXPECT_EQ(ComfortSettings::Current().aimSensitivity, 1.f);
}

TEST_F(ComfortStore, AStoredValueOutOfRangeReadsAsItsDefaultAndIsReportedOnce) {
  struct Case {
    const char* key;
    bool isFloat;
    // Holds the whole numbers too; they are small enough for a float to keep exactly and are cast
    // back before storing.
    float value;
  };
  const Case cases[] = {
      {"AIM_SENSITIVITY", true, 2.5f},
      {"AIM_SENSITIVITY", true, 0.1f},
      {"AIM_SENSITIVITY", true, -1.f},
      {"SCOPE_SENSITIVITY", true, std::numeric_limits<float>::infinity()},
      {"SCOPE_SENSITIVITY", true, std::numeric_limits<float>::quiet_NaN()},
      {"LEFT_HANDED", false, 2},
      {"LEFT_HANDED", false, -1},
      {"XRAY_LOOK", false, 7},
      {"TEXT_SIZE", false, 2},
      {"HAPTICS_STRENGTH", false, 3},
      {"HAPTICS_STRENGTH", false, -2},
      {"REDUCED_MOTION", false, 5},
  };
  for (const Case& c : cases) {
    // Leaves the case's key as the only one stored, so comparing the whole struct also shows that
    // a bad value disturbs no other setting.
    PlayerPrefs::DeleteAll();
    if (c.isFloat)
      PlayerPrefs::SetFloat(c.key, c.value);
    else
      PlayerPrefs::SetInt(c.key, static_cast<int>(c.value));
    // A new capture for each case starts the count at zero, and it has to exist before Load does
    // the reporting.
    eng::LogCapture log;
    ComfortSettings::Load();
    EXPECT_EQ(ComfortSettings::Current(), ComfortSettings{}) << c.key << " = " << c.value;
    EXPECT_EQ(log.CountContaining(c.key, eng::LogLevel::Warning), 1u) << c.key << " = " << c.value;
    // The bad value is kept for the player to choose again, not lost.
    EXPECT_TRUE(PlayerPrefs::HasKey(c.key));
  }
  // The ends of the ranges are in range.
  PlayerPrefs::DeleteAll();
  // Both limits belong to the range, and 0 is a real choice for haptics, namely off, not a sign
  // that nothing was stored.
  PlayerPrefs::SetFloat("AIM_SENSITIVITY", 0.25f);
  PlayerPrefs::SetFloat("SCOPE_SENSITIVITY", 2.f);
  PlayerPrefs::SetInt("HAPTICS_STRENGTH", 0);
  eng::LogCapture log;
  ComfortSettings::Load();
  EXPECT_EQ(ComfortSettings::Current().aimSensitivity, 0.25f);
  EXPECT_EQ(ComfortSettings::Current().scopeSensitivity, 2.f);
  EXPECT_EQ(ComfortSettings::Current().haptics, game::HapticsStrength::Off);
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0u);

  // The first shot's mark: only 1 is a shot, anything else none, said once.
  PlayerPrefs::SetInt("FIRST_SHOT_FIRED", 9);
  EXPECT_FALSE(game::GetHasFiredOnce());
  // The second read gives the same answer but must not warn again, which the count below shows.
  EXPECT_FALSE(game::GetHasFiredOnce());
  EXPECT_EQ(log.CountContaining("FIRST_SHOT_FIRED", eng::LogLevel::Warning), 1u);
  // Replaces the bad 9 with a valid mark, so the next read is true.
  game::SetHasFiredOnce();
  EXPECT_TRUE(game::GetHasFiredOnce());
}

}  // namespace
