// The overlay on its own, in the order a scene may meet it: built before any
// SDK is installed (scenes of other tests, tools), then following an SDK
// that appears later and is driven directly.
#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"
#include "game/services/ads/AdOverlay.h"
#include "platform/desktop/DesktopMediationSdk.h"
#include "platform/desktop/DesktopPlatform.h"

namespace {

TEST(AdOverlayAlone, FollowsAnSdkInstalledAfterItWasBuilt) {
  eng::Engine engine;
  engine.SetBuildList({{"Main", [](eng::Scene&) { return true; }}});
  engine.LoadSceneImmediate(0);
  eng::InputSystem input;
  eng::ui::UiSystem ui(&input);
  engine.AddSystem(&input, eng::InputSystem::kOrder);
  engine.AddSystem(&ui, eng::ui::UiSystem::kOrder);

  // No SDK: nothing shows and a tap on close does nothing.
  game::AdOverlay* overlay = game::BuildAdOverlay();
  ASSERT_EQ(game::BuildAdOverlay(), overlay) << "built once";
  engine.RunFrames(3);
  EXPECT_FALSE(overlay->Covering());
  EXPECT_FALSE(overlay->banner->activeSelf());
  overlay->OnClickBtnClose();
  overlay->OnClickAdvert();

  platform::PlatformSettings settings;
  settings.mediation.initDelaySeconds = 0.1;
  settings.mediation.loadLatencySeconds = 0.1;
  settings.mediation.rewardedSeconds = 6;
  settings.mediation.bannerAdUnitId = "5b58439dd4e63972";
  settings.mediation.viewerPolicy = platform::ViewerPolicy::Interactive;
  {
    TempDir dir;
    platform::DesktopPlatform plat(engine, settings, dir.path.string());
    platform::DesktopMediationSdk& sdk = plat.mediation();
    const std::string unit = "0bc39475546aaec4";
    sdk.SetSdkKey("key");
    sdk.InitializeSdk();
    engine.RunFrames(12);
    sdk.LoadRewardedAd(unit);
    sdk.CreateBanner(settings.mediation.bannerAdUnitId, platform::AdViewPosition::BottomCenter);
    sdk.ShowBanner(settings.mediation.bannerAdUnitId);
    engine.RunFrames(12);
    ASSERT_TRUE(sdk.IsRewardedAdReady(unit));
    EXPECT_TRUE(overlay->banner->activeSelf()) << "the banner's load was seen";

    sdk.ShowRewardedAd(unit, "video_reward_shop");
    engine.RunFrames(60);
    ASSERT_TRUE(overlay->Covering());
    EXPECT_EQ(overlay->placementText->text, "placement: video_reward_shop");
    // Too early to leave: the close button is not there, and asking does nothing.
    overlay->OnClickBtnClose();
    EXPECT_TRUE(sdk.CurrentAd());
    engine.RunFrames(150);
    overlay->OnClickBtnClose();
    EXPECT_FALSE(sdk.CurrentAd());
    EXPECT_FALSE(overlay->Covering()) << "hidden at once, not a frame later";
  }
  // The platform is gone; the overlay lets go of it.
  engine.RunFrames(2);
  EXPECT_FALSE(overlay->Covering());
  EXPECT_FALSE(overlay->banner->activeSelf());

  engine.RemoveSystem(&ui);
  engine.RemoveSystem(&input);
}

}  // namespace
