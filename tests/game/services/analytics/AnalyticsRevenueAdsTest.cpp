/*
 * Checks how ad revenue is reported. An impression is logged by itself, and its revenue is added
 * to a sum kept per ad format in the preferences. That sum goes out as a threshold event, and
 * starts again from zero, when it reaches a minimum, when enough days have passed since the stored
 * date, or when that date cannot be read. The tests seed the sum or the date, move the fixture's
 * clock and then count the threshold events.
 */
#include "game/services/analytics/AnalyticsRevenueAds.h"

#include "ServicesFixture.h"
#include "engine/core/WallClock.h"

namespace game {
namespace {

using testing::ServicesFixture;

// Takes calendar values as written and converts them to the offsets std::tm wants: 2026 and 12
// become 126 and 11. The result is in the machine's local time zone.
std::time_t Local(int year, int month, int day, int hour, int minute) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  // A negative value lets mktime work out whether daylight saving applies on that date.
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

class RevenueTest : public ServicesFixture {
 protected:
  // The format text goes into the logged event, while the AdFormat given to SendEvent picks the
  // store; a caller testing another format has to pass both.
  static ImpressionData Impression(double revenue, const char* format = "interstitial") {
    return {"US", "DesktopNetwork", "48280907a61ecb1d", "end_game_win", revenue, format};
  }
  // The ordered JSON type keeps parameters in the order they were logged, where the plain type
  // would sort them by key.
  std::vector<nlohmann::ordered_json> Named(const char* name) const {
    std::vector<nlohmann::ordered_json> r;
    for (auto& e : Events())
      if (e["name"] == name) r.push_back(e);
    return r;
  }
  // The declaration order matters: the clock is built on this variable and then installed, and is
  // uninstalled before it is destroyed. Assigning to the variable later moves the game's time.
  std::time_t now = Local(2026, 12, 23, 10, 0);
  eng::SecondsClock clock{now};
  eng::ScopedWallClock installed{clock};
};

// With no date stored yet the day rule does not apply, and 0.002 is far below the minimum, so
// nothing is sent and no date is written.
TEST_F(RevenueTest, SmallFirstImpressionOnlyAccumulates) {
  StartAnalytics();
  AnalyticsRevenueAds::SendEvent(Impression(0.002), AdFormat::interstitial);
  ASSERT_EQ(Named("ad_impression_orvex").size(), 1u);
  EXPECT_TRUE(Named("ad_impression_threshold").empty());
  EXPECT_FLOAT_EQ(eng::PlayerPrefs::GetFloat("revenueAdinterstitial"), 0.002f);
  EXPECT_FALSE(eng::PlayerPrefs::HasKey("time_login_check_revinterstitial"));
  // Parameters in their order, "value" the only number.
  auto params = Named("ad_impression_orvex")[0]["params"];
  std::vector<std::string> names;
  for (auto it = params.begin(); it != params.end(); ++it) names.push_back(it.key());
  EXPECT_EQ(names, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "currency", "value",
                                             "placement", "country_code", "ad_format"}));
  EXPECT_DOUBLE_EQ(params["value"].get<double>(), 0.002);
}

TEST_F(RevenueTest, ReachingTheMinimumSendsTheSumAndResets) {
  StartAnalytics();
  // 0.999 + 0.002 = 1.001 reaches the minimum. The sum is kept as a float, hence the tolerance
  // below.
  AnalyticsRevenueAds::SetRevenueCache(AdFormat::interstitial, 0.999f);
  AnalyticsRevenueAds::SendEvent(Impression(0.002), AdFormat::interstitial);
  auto sent = Named("ad_impression_threshold");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NEAR(sent[0]["params"]["value"].get<double>(), 1.001, 1e-6);
  // The default of -1 tells a stored zero from a missing key.
  EXPECT_EQ(eng::PlayerPrefs::GetFloat("revenueAdinterstitial", -1), 0.f);
  EXPECT_EQ(eng::PlayerPrefs::GetString("time_login_check_revinterstitial"), AnalyticsRevenueAds::TimeText(now));
  // Other formats keep their own stores.
  EXPECT_FALSE(eng::PlayerPrefs::HasKey("time_login_check_revbanner"));
  AnalyticsRevenueAds::SendEvent(Impression(0.5, "banner"), AdFormat::banner);
  EXPECT_EQ(Named("ad_impression_threshold").size(), 1u);
  EXPECT_FLOAT_EQ(eng::PlayerPrefs::GetFloat("revenueAdbanner"), 0.5f);
}

TEST_F(RevenueTest, DayRuleCountsFromTheMidnightOfTheStoredDate) {
  struct Case {
    const char* stored;
    std::time_t at;
    int maxDays;
    bool due;
  };
  // The cases below keep bare pointers into this string, so it must be a named local that outlives
  // them.
  const std::string lateYesterday = AnalyticsRevenueAds::TimeText(Local(2026, 12, 22, 23, 59));
  const Case cases[] = {
      {lateYesterday.c_str(), Local(2026, 12, 23, 0, 1), 1, true},  // two minutes, but a new day
      {lateYesterday.c_str(), Local(2026, 12, 22, 23, 59), 1, false},
      {lateYesterday.c_str(), Local(2026, 12, 23, 0, 1), 2, false},
      {"", Local(2026, 12, 23, 0, 1), 1, false},
      {"not a date", Local(2026, 12, 23, 0, 1), 1, true},
      {"2026-12-22 23:59:00 trailing", Local(2026, 12, 23, 0, 1), 5, true},
  };
  // Days are counted from midnight, not from the stored minute: from 22 December 00:00 to 23
  // December 00:01 is one full day, which meets a limit of 1 but not of 2. Text that cannot be
  // read as a date is due even with a limit of 5.
  for (const Case& c : cases) {
    now = c.at;
    EXPECT_EQ(AnalyticsRevenueAds::CheckConditionDay(c.stored, c.maxDays), c.due) << c.stored << " " << c.maxDays;
  }
}

TEST_F(RevenueTest, DueDayOrUnreadableDateSendsWhateverTheSum) {
  StartAnalytics();
  for (const std::string& stored :
       {AnalyticsRevenueAds::TimeText(Local(2026, 12, 22, 23, 59)), std::string("garbage")}) {
    AnalyticsRevenueAds::SetTimeLogin(AdFormat::video_rewarded, stored);
    now = Local(2026, 12, 23, 0, 1);
    // The log keeps growing across the rounds, so each one compares with its own starting count.
    const size_t before = Named("ad_impression_threshold").size();
    AnalyticsRevenueAds::SendEvent(Impression(0.01, "video_reward"), AdFormat::video_rewarded);
    EXPECT_EQ(Named("ad_impression_threshold").size(), before + 1) << stored;
    // The send also replaces the stored date with the current time, which clears the unreadable
    // text.
    EXPECT_EQ(eng::PlayerPrefs::GetString("time_login_check_revvideo_rewarded"), AnalyticsRevenueAds::TimeText(now));
  }
}

TEST_F(RevenueTest, ZeroDaysRemotelySendsEveryImpression) {
  dataDir.Write("rc.json", R"({"config_max_day_send_revenue": 0})");
  settings.remoteConfig.source = dataDir / "rc.json";
  StartAnalytics();
  WaitForRemoteConfig();
  // The default passed here is 1, so reading 0 proves that the served value has arrived.
  ASSERT_EQ(OrvexRemoteConfig::GetIntConfig("config_max_day_send_revenue", 1), 0);
  // A date must be present for the day rule to apply. With a limit of 0, even a date from this
  // very moment is due.
  AnalyticsRevenueAds::SetTimeLogin(AdFormat::banner, AnalyticsRevenueAds::TimeText(now));
  AnalyticsRevenueAds::SendEvent(Impression(0.0005, "banner"), AdFormat::banner);
  AnalyticsRevenueAds::SendEvent(Impression(0.0007, "banner"), AdFormat::banner);
  auto sent = Named("ad_impression_threshold");
  ASSERT_EQ(sent.size(), 2u);
  // The second event carries its own 0.0007 and not 0.0012, which shows that the first send
  // emptied the store.
  EXPECT_DOUBLE_EQ(sent[1]["params"]["value"].get<double>(), 0.0007);
}

}  // namespace
}  // namespace game
