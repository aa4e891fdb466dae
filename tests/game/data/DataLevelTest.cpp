/*
 * Pins the text and JSON forms of the level record. The text form writes enum names and
 * capitalised booleans, while JSON writes the enum as a number, with NormalLevel as 2.
 */
#include "game/data/DataLevel.h"

#include <gtest/gtest.h>

#include "engine/data/JsonUtility.h"

namespace game {
namespace {

TEST(DataLevelTest, FreshRecordTextForm) {
  EXPECT_EQ(DataLevel{}.ToString(),
            "level: 1, levelType: NormalLevel, levelCountToBonus: -1, bonusStepInterstitialIndex: -1, "
            "bonusLevelIndex: 0, displayLevel: 1, isKeyCollected: False");
  DataLevel d;
  d.levelType = LevelType::Tutorial;
  d.isKeyCollected = true;
  EXPECT_NE(d.ToString().find("levelType: Tutorial, "), std::string::npos);
  EXPECT_NE(d.ToString().find("isKeyCollected: True"), std::string::npos);
}

TEST(DataLevelTest, JsonKeepsFieldOrderAndRoundTrips) {
  DataLevel fresh;
  EXPECT_EQ(eng::JsonUtility::ToJson(fresh),
            R"({"level":1,"levelType":2,"levelCountToBonus":-1,"bonusStepInterstitialIndex":-1,)"
            R"("bonusLevelIndex":0,"displayLevel":1,"isKeyCollected":false})");

  // Each field differs from its value in a fresh record, so one lost on the way out or back would
  // make the comparison fail.
  DataLevel d{7, LevelType::Bonus, 5, 0, 3, 31, true};
  DataLevel back;
  ASSERT_TRUE(eng::JsonUtility::FromJsonOverwrite(eng::JsonUtility::ToJson(d), back));
  EXPECT_EQ(back, d);
}

}  // namespace
}  // namespace game
