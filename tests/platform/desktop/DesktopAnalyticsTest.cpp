/*
 * Checks that the desktop analytics service writes its events as JSON lines in a file, and only
 * once its dependency check has answered that all is available. The tests build the service over a
 * temporary directory, run engine frames to let the check answer, log events, then read the file
 * back. They also pin what is refused (early events, bad names, events after collection is off)
 * and the exact bytes of a line. The last test builds the service twice over one directory to see
 * what is kept between runs.
 */
#include "platform/desktop/DesktopAnalytics.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "TempDir.h"
#include "engine/core/Log.h"

namespace {

using nlohmann::json;
using platform::DependencyStatus;
using platform::DesktopAnalytics;

// The loop is built from the engine, so the engine must be declared first. A test changes settings
// before it builds the service, because the service takes them in its constructor.
struct AnalyticsFixture : ::testing::Test {
  eng::Engine engine;
  platform::MainLoop loop{engine};
  TempDir dir;
  platform::AnalyticsSettings settings;
  // Reads the file again at each call, so a test can look before and after an event. A line that
  // is not valid JSON makes the parse throw, which fails the test.
  std::vector<json> Lines() {
    std::vector<json> r;
    for (auto& l : dir.Lines(DesktopAnalytics::kEventsFile)) r.push_back(json::parse(l));
    return r;
  }
};

TEST_F(AnalyticsFixture, NothingIsWrittenBeforeTheCheckPasses) {
  // At 60 frames a second the first 20 frames are about 0.33 s, short of 0.5, and the next 20
  // bring it to about 0.67 s, so the answer must fall in the second half.
  settings.dependencyCheckSeconds = 0.5;
  DesktopAnalytics a(loop, platform::ServiceFiles(dir.path.string()), settings);
  std::optional<DependencyStatus> status;
  a.CheckAndFixDependenciesAsync([&](DependencyStatus s) { status = s; });
  // An event sent before the answer is dropped, not queued: it is missing from the file and is the
  // first of the two in droppedEvents.
  a.LogEvent("early");
  engine.RunFrames(20);
  EXPECT_FALSE(status);
  engine.RunFrames(20);
  ASSERT_EQ(status, DependencyStatus::Available);
  a.LogEvent("event_watch_video", "watch_video", "video_reward_revive");
  a.LogEventWithParameters("ad_impression_orvex", {{"currency", std::string("USD")}, {"value", 0.25}});
  a.SetUserProperty("last_login", "357");
  // From here on events are dropped again, so "late" is the second dropped one and the file stays
  // at three lines.
  a.SetAnalyticsCollectionEnabled(false);
  a.LogEvent("late");
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["name"], "event_watch_video");
  EXPECT_EQ(lines[0]["params"]["watch_video"], "video_reward_revive");
  EXPECT_EQ(lines[1]["params"].dump(), R"({"currency":"USD","value":0.25})");  // order kept
  EXPECT_EQ(lines[2]["kind"], "user_property");
  EXPECT_EQ(lines[2]["value"], "357");
  EXPECT_EQ(a.droppedEvents(), 2);
}

TEST_F(AnalyticsFixture, UnavailableOrUnstartableCheck) {
  // The settings carry the outcome as text; "missing" must come back as UnavailableMissing, and
  // events logged after that answer are still not written.
  settings.dependencyStatus = "missing";
  DesktopAnalytics a(loop, platform::ServiceFiles(dir.path.string()), settings);
  std::optional<DependencyStatus> status;
  a.CheckAndFixDependenciesAsync([&](DependencyStatus s) { status = s; });
  engine.RunFrames(60);
  EXPECT_EQ(status, DependencyStatus::UnavailableMissing);
  a.LogEvent("tap_to_play");
  EXPECT_TRUE(Lines().empty());

  // The status is changed on the live service, and the check must see it. This outcome is thrown
  // from the call itself and not handed to the callback.
  a.settings().dependencyStatus = "start_error";
  EXPECT_THROW(a.CheckAndFixDependenciesAsync([](DependencyStatus) {}), std::runtime_error);
}

TEST_F(AnalyticsFixture, MalformedNamesAreRefusedWithAWarning) {
  // Even with no delay the answer needs one frame, so Frame() must run before the first event that
  // is to be written.
  settings.dependencyCheckSeconds = 0;
  DesktopAnalytics a(loop, platform::ServiceFiles(dir.path.string()), settings);
  a.CheckAndFixDependenciesAsync({});
  engine.Frame();
  eng::LogCapture cap;
  // In turn: no name at all, a leading digit, a space, a reserved prefix, and a name of 45
  // characters.
  for (const char* bad : {"", "9lives", "has space", "firebase_x", "a_name_that_is_far_too_long_for_the_service_x"})
    a.LogEvent(bad);
  // The event name is good here, but one bad parameter name refuses the whole event. With the five
  // names above that makes six warnings.
  a.LogEvent("ok", "bad-param", 1LL);
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(cap.Count(eng::LogLevel::Warning), 6u);
  a.LogEvent("level_win_1234");
  EXPECT_EQ(Lines().size(), 1u);
}

// Lines are written by hand into kept storage; each must read byte for byte
// as the JSON library's own dump of the same record.
TEST_F(AnalyticsFixture, LinesReadAsTheJsonLibraryWritesThem) {
  using nlohmann::ordered_json;
  using P = platform::AnalyticsParameter;
  settings.dependencyCheckSeconds = 0;
  DesktopAnalytics a(loop, platform::ServiceFiles(dir.path.string()), settings);
  a.CheckAndFixDependenciesAsync({});
  engine.Frame();
  // Longer than the 100 bytes a text value may have, so the expected value is its first 100.
  const std::string longText(130, 'x');
  struct Case {
    std::vector<P> params;
    ordered_json expected;
  };
  // The numbers are picked for where writers differ: 1.0 must keep its ".0", 0.1 + 0.2 needs 17
  // digits, and 9007199254740993 is 2^53 + 1, which would change if it passed through a double.
  const std::vector<Case> cases = {
      {{}, ordered_json::object()},
      {{{"q", std::string_view("say \"hi\"\\ \n\t\x01 caf\xc3\xa9 \xe2\x82\xac")}},
       {{"q", "say \"hi\"\\ \n\t\x01 caf\xc3\xa9 \xe2\x82\xac"}}},
      {{{"long", std::string_view(longText)}}, {{"long", longText.substr(0, 100)}}},
      {{{"a", 0.25}, {"b", 1.0}, {"c", 1e-7}, {"d", -3e21}, {"e", 0.1 + 0.2}, {"f", 123456789.125}},
       {{"a", 0.25}, {"b", 1.0}, {"c", 1e-7}, {"d", -3e21}, {"e", 0.1 + 0.2}, {"f", 123456789.125}}},
      {{{"i", -42LL}, {"j", 9007199254740993LL}, {"z", 0LL}}, {{"i", -42}, {"j", 9007199254740993LL}, {"z", 0}}},
      // A repeated name keeps its first place and takes the last value.
      {{{"x", 1LL}, {"y", 2LL}, {"x", std::string_view("three")}}, {{"x", "three"}, {"y", 2}}},
  };
  for (const Case& c : cases) a.LogEventWithParameters("ev", c.params);
  a.SetUserProperty("last_login", "35\"7");
  const auto raw = dir.Lines(DesktopAnalytics::kEventsFile);
  ASSERT_EQ(raw.size(), cases.size() + 1);
  for (size_t i = 0; i < cases.size(); ++i) {
    // The time of writing cannot be known beforehand, so it is taken from the line itself; the
    // other bytes are compared.
    const std::string time = json::parse(raw[i])["time"];
    // ordered_json keeps keys as inserted, so this also fixes their order in the line: time, kind,
    // name, params.
    ordered_json line{{"time", time}, {"kind", "event"}, {"name", "ev"}, {"params", cases[i].expected}};
    EXPECT_EQ(raw[i], line.dump()) << "case " << i;
  }
  const std::string time = json::parse(raw.back())["time"];
  ordered_json prop{{"time", time}, {"kind", "user_property"}, {"name", "last_login"}, {"value", "35\"7"}};
  EXPECT_EQ(raw.back(), prop.dump());
}

// Text that is not UTF-8 (a value cut inside a character, a network's bad
// name) is written with U+FFFD for the bad bytes; the event is not lost.
TEST_F(AnalyticsFixture, TextThatIsNotUtf8IsWrittenWithReplacements) {
  settings.dependencyCheckSeconds = 0;
  DesktopAnalytics a(loop, platform::ServiceFiles(dir.path.string()), settings);
  a.CheckAndFixDependenciesAsync({});
  engine.Frame();
  // 99 ASCII bytes then a two-byte character: the cut at 100 splits it.
  const std::string cut = std::string(99, 'a') + "\xc3\xa9";
  a.LogEvent("ev", "cut", std::string_view(cut));
  a.LogEvent("ev", "bad", std::string_view("net\xffwork"));
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  // The limit counts bytes: 99 letters and the lone first byte of the character are kept, then
  // that byte becomes the three bytes of U+FFFD, so the stored text is 102 bytes long.
  EXPECT_EQ(lines[0]["params"]["cut"], std::string(99, 'a') + "\xef\xbf\xbd");
  EXPECT_EQ(lines[1]["params"]["bad"], "net\xef\xbf\xbdwork");
}

TEST_F(AnalyticsFixture, InstanceIdIsKeptAcrossRuns) {
  std::string first, second;
  {
    // The inner scope destroys this service before the second is built, so the id can only reach b
    // through the directory.
    DesktopAnalytics a(loop, platform::ServiceFiles(dir.path.string()), settings);
    a.GetAnalyticsInstanceIdAsync([&](std::string id) { first = id; });
    engine.Frame();
  }
  DesktopAnalytics b(loop, platform::ServiceFiles(dir.path.string()), settings);
  b.GetAnalyticsInstanceIdAsync([&](std::string id) { second = id; });
  engine.Frame();
  // Without the length check two callbacks that never ran would leave two empty strings, and those
  // would compare equal.
  EXPECT_EQ(first.size(), 32u);
  EXPECT_EQ(first, second);
}

}  // namespace
