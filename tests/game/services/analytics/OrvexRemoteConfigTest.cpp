/*
 * Feeds the remote configuration from a JSON file standing in for the server and checks what the
 * typed queries return. The file and its path have to be in place before analytics starts, since
 * start-up triggers the fetch, and the tests then wait for it to finish. A query that finds no
 * usable value returns the default its caller passed. Separate tests cover the map cached in the
 * preferences, which is read when the configuration is initialized.
 */
#include "game/services/analytics/OrvexRemoteConfig.h"

#include "ServicesFixture.h"
#include "engine/core/Log.h"

namespace game {
namespace {

using testing::ServicesFixture;

class RemoteConfigTest : public ServicesFixture {
 protected:
  // Starts analytics with the given server document and waits for activation.
  void StartWith(const std::string& document) {
    dataDir.Write("rc.json", document);
    settings.remoteConfig.source = dataDir / "rc.json";
    StartAnalytics();
    WaitForRemoteConfig();
  }
};

TEST_F(RemoteConfigTest, QueriesBeforeStartUpGiveTheDefault) {
  dataDir.Write("rc.json", R"({"config_show_ads_brontel": true})");
  settings.remoteConfig.source = dataDir / "rc.json";
  StartPlatform();
  // The document is already on disk with the value true, so false here shows that the query does
  // not read it early.
  EXPECT_FALSE(OrvexRemoteConfig::GetBoolConfig("config_show_ads_brontel", false));
  EXPECT_EQ(OrvexRemoteConfig::GetIntConfig("config_max_day_send_revenue", 1), 1);
  StartAnalytics();
  WaitForRemoteConfig();
  EXPECT_TRUE(OrvexRemoteConfig::GetBoolConfig("config_show_ads_brontel", false));
}

TEST_F(RemoteConfigTest, TypedQueriesFallBackToTheCallersDefault) {
  eng::LogCapture cap;
  StartWith(R"({"config_show_ads_brontel": "true", "next_reward_end_game_user_lose_it": "perhaps",
               "config_max_day_send_revenue": "two", "min_value_revenue": "0.25", "whole": "12",
               "fraction": "12.5", "list": [1, 2], "nan": "nan"})");
  EXPECT_EQ(cap.CountContaining("Remote data loaded and ready (last fetch time"), 1u);
  // A list has no scalar form, so it is skipped with a warning that names the key. The query for
  // it below gets its default, 9.
  EXPECT_EQ(cap.CountContaining("'list'", eng::LogLevel::Warning), 1u);
  EXPECT_TRUE(OrvexRemoteConfig::GetBoolConfig("config_show_ads_brontel", false));
  // "perhaps" is no boolean. Asking with both defaults shows that the answer follows the caller
  // rather than a fixed fallback.
  EXPECT_TRUE(OrvexRemoteConfig::GetBoolConfig("next_reward_end_game_user_lose_it", true));
  EXPECT_FALSE(OrvexRemoteConfig::GetBoolConfig("next_reward_end_game_user_lose_it", false));
  EXPECT_EQ(OrvexRemoteConfig::GetIntConfig("config_max_day_send_revenue", 1), 1);
  EXPECT_FLOAT_EQ(OrvexRemoteConfig::GetFloatConfig("min_value_revenue", 1.f), 0.25f);
  EXPECT_EQ(OrvexRemoteConfig::GetIntConfig("whole", 0), 12);
  // "12.5" is not cut down to 12: text that is not wholly an integer counts as unusable.
  EXPECT_EQ(OrvexRemoteConfig::GetIntConfig("fraction", 7), 7);
  // Number parsers commonly accept "nan", so this pins down that it is refused and the default of
  // 3 is returned.
  EXPECT_FLOAT_EQ(OrvexRemoteConfig::GetFloatConfig("nan", 3.f), 3.f);
  EXPECT_EQ(OrvexRemoteConfig::GetIntConfig("list", 9), 9);
  EXPECT_EQ(OrvexRemoteConfig::GetStringConfig("absent", "dflt"), "dflt");
}

TEST_F(RemoteConfigTest, DocumentThatIsNotJsonIsLoggedAndDefaultsServe) {
  eng::LogCapture cap;
  StartWith("<html>maintenance</html>");
  EXPECT_EQ(cap.CountContaining("Fetch encountered an error."), 1u);
  EXPECT_EQ(cap.CountContaining("Fetch failed for unknown reason"), 1u);
  EXPECT_EQ(cap.CountContaining("rc.json", eng::LogLevel::Error), 1u);
  // The flag goes up after a failed fetch too, so it tells waiting code that loading is over, not
  // that values arrived.
  EXPECT_TRUE(GameService::Instance()->IsLoadRemoteConfigSucces);
  EXPECT_FALSE(OrvexRemoteConfig::GetBoolConfig("config_show_ads_brontel", false));
  EXPECT_FLOAT_EQ(OrvexRemoteConfig::GetFloatConfig("min_value_revenue", 1.f), 1.f);
}

TEST_F(RemoteConfigTest, StartUpRunsOnceAndReadsTheCachedMap) {
  eng::PlayerPrefs::SetString("CONFIG_CACHED", R"({"a": "1", "b": 2})");
  eng::LogCapture cap;
  StartWith("{}");
  // Analytics start-up has already initialized the configuration. This second call must do
  // nothing, hence the single "configured" line below.
  OrvexRemoteConfig::RemoteConfigFirebaseInit();
  Seconds(0.2);
  EXPECT_EQ(cap.CountContaining("RemoteConfig configured and ready!"), 1u);
  // The cached number 2 comes back as the text "2", because the map holds strings only.
  EXPECT_EQ(OrvexRemoteConfig::State()->playfabConfig, (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}}));
}

// Start-up state belongs to the run: this test's run starts afresh.
TEST_F(RemoteConfigTest, ACachedMapThatIsNotAnObjectIsLoggedAndLeftEmpty) {
  EXPECT_FALSE(OrvexRemoteConfig::State()->isInit);
  eng::PlayerPrefs::SetString("CONFIG_CACHED", "[not an object");
  eng::LogCapture cap;
  StartPlatform();
  // Called directly, without analytics, so that the one error counted below can only come from
  // reading the cached map.
  OrvexRemoteConfig::RemoteConfigFirebaseInit();
  EXPECT_EQ(cap.Count(eng::LogLevel::Error), 1u);
  EXPECT_TRUE(OrvexRemoteConfig::State()->playfabConfig.empty());
}

}  // namespace
}  // namespace game
