/*
 * Loads JSON settings over an existing settings object and checks what is kept, what is refused
 * and how a fault is worded. A load changes only the keys its file names, which lets an override
 * lie on top of the shipped file. Text is parsed, checked for types and unknown keys, and then
 * validated as a whole; on failure the caller's object stays as it was. The result carries a flag
 * and a message that begins with the file's path.
 */
#include "platform/Settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TempDir.h"

namespace {

using platform::LoadSettingsFile;
using platform::LoadSettingsText;
using platform::PlatformSettings;

PlatformSettings Shipped() {
  PlatformSettings s;
  auto st = LoadSettingsFile(platform::DefaultSettingsPath(SHOOTER_SOURCE_DIR "/assets"), s);
  // EXPECT and not ASSERT, because gtest's ASSERT returns without a value and this function has to
  // return one.
  EXPECT_TRUE(st.ok) << st.error;
  return s;
}

TEST(Settings, ShippedFileIsCompleteAndValid) {
  PlatformSettings s = Shipped();
  // Only lengths are compared, so a failing check prints a number and not the key.
  EXPECT_EQ(s.mediation.sdkKey.size(), 86u);
  EXPECT_EQ(s.mediation.rewardedAdUnitId.size(), 16u);
  EXPECT_EQ(s.attribution.devKey.size(), 22u);
  EXPECT_GE(s.app.versionCode, 1);
  EXPECT_EQ(platform::ValidateSettings(s), "");
}

TEST(Settings, OverlayKeepsWhatTheOverrideLacks) {
  PlatformSettings s = Shipped();
  // Copied before the second load, as that load writes into the same object.
  const std::string key = s.mediation.sdkKey;
  TempDir dir;
  dir.Write("over.json", R"({"mediation": {"fillRate": 0.25, "viewerPolicy": "close_early"},
                            "remoteConfig": {"source": "rc.json"}})");
  auto st = LoadSettingsFile(dir / "over.json", s);
  ASSERT_TRUE(st.ok) << st.error;
  EXPECT_DOUBLE_EQ(s.mediation.fillRate, 0.25);
  EXPECT_EQ(s.mediation.viewerPolicy, platform::ViewerPolicy::CloseEarly);
  EXPECT_EQ(s.mediation.sdkKey, key);
  // A file source is found next to the file that names it.
  EXPECT_EQ(s.remoteConfig.source, dir / "rc.json");
}

TEST(Settings, FaultsNameTheFileAndTheFaultAndLeaveSettingsUntouched) {
  struct Case {
    const char* text;
    const char* fault;
  };
  // Each text is laid over valid settings, so its own fault is the only one to report. Two rows
  // concern number ranges: 4294967297 is 2^32 + 1 and would become 1 if cut to 32 bits, and 1e400
  // is beyond the largest double, about 1.8e308, which the parser itself refuses.
  const Case cases[] = {
      {"{\"mediation\": {\"fillRate\": 0.5,}", "not valid JSON"},
      {"[1, 2]", "the document: expected an object"},
      {R"({"mediation": {"fillRate": "high"}})", "mediation.fillRate: expected a number"},
      {R"({"mediation": {"fillRate": 1.5}})", "mediation.fillRate must be between 0 and 1"},
      {R"({"mediation": {"fillrate": 0.5}})", "mediation.fillrate: unknown key"},
      {R"({"mediation": {"viewerPolicy": "sometimes"}})", "mediation.viewerPolicy: expected one of"},
      {R"({"mediation": {"rewardedAdUnitId": "xyz-not-hex"}})", "mediation.rewardedAdUnitId must be 16 hexadecimal"},
      {R"({"attribution": {"devKey": "short"}})", "attribution.devKey must be 22"},
      {R"({"app": {"versionCode": 0}})", "app.versionCode must be at least 1"},
      {R"({"remoteConfig": {"source": "ftp://host/x.json"}})", "remoteConfig.source must be"},
      {R"({"appOpen": {"adUnitId1": ""}})", "appOpen.adUnitId1 is missing"},
      {R"({"appOpen": {"adUnitId3": "ca-app-pub-123/456"}})", "appOpen.adUnitId3 must be ca-app-pub-"},
      {R"({"appOpen": {"fillRate": -0.1}})", "appOpen.fillRate must be between 0 and 1"},
      {R"({"appOpen": {"adSeconds": 0}})", "appOpen.adSeconds must be positive"},
      {R"({"appOpen": {"loadFailureCodes": []}})", "appOpen.loadFailureCodes must list"},
      {R"({"appOpen": {"noFillUnits": ["ca-app-pub-0000000000000000/0000000000"]}})", "appOpen.noFillUnits must list"},
      {R"({"appOpen": {"currencyCode": "usd"}})", "appOpen.currencyCode must be three"},
      {R"({"notifications": {"deliveryCheckSeconds": 0}})", "notifications.deliveryCheckSeconds must be positive"},
      {R"({"notifications": {"statusAvailable": 1}})", "notifications.statusAvailable: expected true or false"},
      // Oversized entries are refused by name, never cut to fit.
      {R"({"mediation": {"loadFailureCodes": [4294967297]}})",
       "mediation.loadFailureCodes[0]: expected an integer from"},
      {nullptr, nullptr},  // a 5000-byte network name, built below
      {R"({"remoteConfig": {"timeoutSeconds": 1e400}})", "not valid JSON"},
      {"{\"a\":"
       "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]"
       "]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}",
       "nested deeper"},
  };
  const PlatformSettings base = Shipped();
  TempDir dir;
  // Lives outside the loop because the case keeps only a pointer to its characters.
  const std::string longName = R"({"mediation": {"networkName": ")" + std::string(5000, 'n') + R"("}})";
  // Taken by value, so the row of null pointers can be filled in without touching the constant
  // table.
  for (Case c : cases) {
    if (!c.fault) c = {longName.c_str(), "mediation.networkName: longer than 4096 bytes"};
    dir.Write("bad.json", c.text);
    PlatformSettings s = base;
    auto st = LoadSettingsFile(dir / "bad.json", s);
    EXPECT_FALSE(st.ok) << c.text;
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(st.error.rfind(dir / "bad.json" + ": ", 0), 0u) << st.error;
    EXPECT_NE(st.error.find(c.fault), std::string::npos) << st.error;
    // Several rows carry a fill rate of their own, such as 1.5. It would show here if values were
    // stored before they were checked.
    EXPECT_EQ(s.mediation.fillRate, base.mediation.fillRate);
  }
}

TEST(Settings, FilesThatAreNotSmallRegularFilesAreRefusedUnread) {
  TempDir dir;
  const std::string fifo = dir / "fifo";
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here. The loader
  // has to look at the kind of file first.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // 2 << 20 is 2,097,152 bytes. This is a regular file, so only its size can be the reason for
  // refusing it.
  dir.Write("huge.json", std::string(2u << 20, ' '));
  for (const std::string& path : {fifo, std::string("/dev/zero"), std::string(dir / "huge.json")}) {
    PlatformSettings s = Shipped();
    auto st = LoadSettingsFile(path, s);  // a FIFO used to hang, /dev/zero to eat memory
    EXPECT_FALSE(st.ok) << path;
    EXPECT_EQ(st.error.rfind(path + ": ", 0), 0u) << st.error;
  }
}

TEST(Settings, AnAppOpenUnitMissingEverywhereIsNamed) {
  PlatformSettings s = Shipped();
  s.appOpen.adUnitId2.clear();  // as when neither file has the key
  // Validation returns the first fault as text and an empty string when there is none.
  EXPECT_EQ(platform::ValidateSettings(s), "appOpen.adUnitId2 is missing");
}

TEST(Settings, FaultMessagesNeverCarryIdentifiers) {
  PlatformSettings s = Shipped();
  // With 85 characters where 86 are needed, the key fails on its length, and the message must say
  // so without quoting it.
  const std::string secret = std::string(85, 'k');  // one short of a key
  auto st = LoadSettingsText(R"({"mediation": {"sdkKey": ")" + secret + "\"}}", "x.json", s);
  EXPECT_FALSE(st.ok);
  EXPECT_EQ(st.error.find(secret), std::string::npos);
}

TEST(Settings, StartUpLaysTheOverrideOverTheShippedFile) {
  TempDir dir;
  dir.Write("over.json", R"({"network": {"reachability": "offline"}})");
  PlatformSettings s;
  auto st = platform::LoadStartupSettings(SHOOTER_SOURCE_DIR "/assets", dir / "over.json", s);
  ASSERT_TRUE(st.ok) << st.error;
  EXPECT_EQ(s.network.reachability, platform::ReachabilityMode::Offline);
  // The override says nothing of the key, so its presence proves that the shipped file was loaded
  // underneath.
  EXPECT_EQ(s.mediation.sdkKey.size(), 86u);
  dir.Write("over.json", "{");
  PlatformSettings untouched;
  st = platform::LoadStartupSettings(SHOOTER_SOURCE_DIR "/assets", dir / "over.json", untouched);
  EXPECT_FALSE(st.ok);
  EXPECT_NE(st.error.find(dir / "over.json"), std::string::npos);
  // The shipped file had loaded well before the override failed. An empty key shows that not even
  // its values reach the caller when start-up fails.
  EXPECT_TRUE(untouched.mediation.sdkKey.empty());
}

TEST(Settings, MissingFileIsAnError) {
  PlatformSettings s;
  auto st = LoadSettingsFile("/nonexistent/settings.json", s);
  EXPECT_FALSE(st.ok);
  EXPECT_NE(st.error.find("/nonexistent/settings.json"), std::string::npos);
}

}  // namespace
