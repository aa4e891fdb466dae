// The end-game interstitial and the bottom banner in the running game.
#include <gtest/gtest.h>

#include <fstream>

#include "AdsGameFixture.h"
#include "DesktopServices.h"

namespace adstest {
namespace {

// The suite parameter is the value served for the remote switch, so a test body here runs once
// with the end-game interstitial allowed and once with it refused. The helper writes the
// configuration, starts the game on it and steps frames until the value can be read; a test calls
// it before it touches any screen.
class AdsGameEndGame : public AdsGame, public ::testing::WithParamInterface<bool> {
 protected:
  // The remote configuration serves config_show_ads_brontel = `show`.
  void StartWithRemoteSwitch(bool show) {
    const std::string file = dataDir / "remote_values.json";
    // The temporary stream is destroyed, and so flushed and closed, at the end of this statement,
    // which leaves the file complete before Start passes its path on.
    std::ofstream(file) << "{\"config_show_ads_brontel\": " << (show ? "true" : "false") << "}";
    Start(std::string(kOnline) + R"(, "remoteConfig": {"source": ")" + file + R"(", "fetchLatencySeconds": 0})");
    ASSERT_TRUE(WaitForAnalytics());
    // The fetch runs on a worker thread.
    ASSERT_TRUE(support::StepUntil(
        [&] {
          // All three must hold in the same frame: the load is reported as done, no fetch is still
          // running and the key reads back as something other than the default.
          auto* gs = game::GameService::Instance();
          return gs->IsLoadRemoteConfigSucces && !rig::Desktop(boot).remoteConfig().fetchInFlight() &&
                 game::OrvexRemoteConfig::GetStringConfig("config_show_ads_brontel", "") != "";
        },
        [&] { engine.Frame(); }, "the remote switch"));
  }
};

TEST_P(AdsGameEndGame, TheInterstitialAfterAWinFollowsTheRemoteSwitch) {
  const bool show = GetParam();
  StartWithRemoteSwitch(show);
  EndLevel(game::LevelResult::Win);
  ASSERT_TRUE(screens().UiWin->IsShow());
  // An ad is loaded in both runs, so when none appears with the switch off, the switch is the
  // cause and not a missing ad.
  ASSERT_TRUE(WaitForInterstitial());

  // The plain collect moves on to the next level with the end-game
  // interstitial, when the remote switch allows it.
  screens().UiWin->OnClickBtnNoThank();
  ASSERT_TRUE(RunUntil([&] { return !screens().UiWin->IsShow(); }, 2));
  engine.Frame();
  ASSERT_EQ(overlay->Covering(), show);
  ASSERT_EQ(sdk().CurrentAd().has_value(), show);
  std::vector<std::string> impressions;
  // Reads the event log anew on each call. The format and placement are compared too, because
  // other ads log the same event name.
  auto interImpressions = [&] {
    int n = 0;
    for (const nlohmann::json& e : Events())
      n += e["name"] == "ad_impression_orvex" && e["params"]["ad_format"] == "interstitial" &&
           e["params"]["placement"] == "end_game_win";
    return n;
  };
  if (!show) {
    // Longer than the roughly 5 s an interstitial runs, so an ad that started late would have left
    // its impression by now.
    Seconds(6);
    EXPECT_EQ(interImpressions(), 0);
    return;
  }
  EXPECT_EQ(overlay->kindText->text, "Advertisement");
  EXPECT_EQ(overlay->placementText->text, "placement: end_game_win");
  EXPECT_TRUE(overlay->statusText->text.empty()) << "an interstitial promises no reward";
  // The countdown starts near 5, so after 4 s it reads "1" and the close button is still hidden.
  Seconds(4);
  EXPECT_FALSE(overlay->btnClose->gameObject()->activeSelf()) << "an interstitial is watched to its end";
  EXPECT_EQ(overlay->countdownText->text, "1");
  ASSERT_TRUE(WaitUntilNoAd());
  engine.Frame();
  EXPECT_FALSE(overlay->Covering());
  EXPECT_EQ(interImpressions(), 1);
  EXPECT_TRUE(WaitForInterstitial()) << "the next one is loaded";
}

INSTANTIATE_TEST_SUITE_P(RemoteSwitch, AdsGameEndGame, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) { return param.param ? "On" : "Off"; });

// The interactive viewer leaves the closing to the test's own taps. The checks sit on both sides
// of the countdown's end: 4.5 s is just short of it, and one more second makes 5.5 s, just past
// it.
TEST_F(AdsGame, AnInterstitialCanBeClosedOnlyOnceItsCountdownHasRunOut) {
  Start(std::string(kOnline) + R"(, "mediation": {"viewerPolicy": "interactive"})");
  ASSERT_TRUE(WaitForInterstitial());
  gm().ShowInterAds("end_game_lose");
  Seconds(4.5);
  EXPECT_FALSE(overlay->btnClose->gameObject()->activeSelf());
  Tap(overlay->btnClose->rectTransform());  // where it will appear: nothing there yet
  EXPECT_TRUE(overlay->Covering());
  Seconds(1);
  ASSERT_TRUE(overlay->btnClose->gameObject()->activeSelf());
  EXPECT_FALSE(overlay->countdown->activeSelf());
  // About 15.5 s in all, long enough to expose an ad that closes without a tap.
  Seconds(10);
  EXPECT_TRUE(overlay->Covering()) << "the interactive viewer closes it himself";
  Tap(overlay->btnClose->rectTransform());
  EXPECT_FALSE(overlay->Covering());
  EXPECT_FALSE(sdk().CurrentAd());
}

TEST_F(AdsGame, TheBannerIsDrawnAtTheBottomWhileShown) {
  Start();
  ASSERT_TRUE(RunUntil([&] { return overlay->BannerShown(); }, 90));
  engine.Frame();
  ASSERT_TRUE(overlay->banner->activeSelf());
  EXPECT_EQ(overlay->bannerNetworkText->text, "DesktopNetwork");
  EXPECT_EQ(overlay->bannerBackground->color, eng::gfx::Color(0.f, 0.f, 0.f, 1.f)) << "the colour the game set";
  // The layout is brought up to date first, so that the bounds read next are those of the strip as
  // placed.
  runtime->ui().Layout();
  const eng::ui::Rect strip = overlay->banner->GetComponent<eng::ui::RectTransform>()->ScreenBounds();
  EXPECT_FLOAT_EQ(strip.yMin(), 0.f);
  EXPECT_FLOAT_EQ(strip.width, runtime->ui().screenSize().x);

  // Hiding and showing again must act on the same strip object; a frame runs after each call
  // before the overlay is read.
  ads().HideBanner(0);
  engine.Frame();
  EXPECT_FALSE(overlay->banner->activeSelf());
  ads().ShowBanner(0);
  engine.Frame();
  EXPECT_TRUE(overlay->banner->activeSelf());
}

}  // namespace
}  // namespace adstest
