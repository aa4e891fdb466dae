// The ad overlay through the GL ES renderer over the running game, on an
// offscreen surface: a rewarded video mid-countdown, then the banner. The
// frames are saved as PNGs for a look. Skips when no GL ES 3 context can be
// made.
#include <gtest/gtest.h>

#include <string>

#include "AdsGameFixture.h"
#include "GlContext.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderApp.h"

namespace adstest {
namespace {

constexpr int kW = 540, kH = 960;

class AdsGameRendered : public AdsGame {
 protected:
  // Renders one frame of the game with its UI and reads it back.
  eng::gfx::Image Shot(eng::RenderApp& app, const std::string& name) {
    app.Attach(engine);
    engine.Frame();
    eng::gfx::Image img;
    app.context().ReadPixels(img);
    app.Detach();
    const std::string path = std::string(SHOOTER_BINARY_DIR) + "/" + name;
    EXPECT_TRUE(img.WritePng(path));
    return img;
  }
  // A pixel by its position from the top-left.
  static eng::gfx::Color At(const eng::gfx::Image& img, int x, int y) { return eng::gfx::ToColor(img.At(x, y)); }
  static bool Yellow(const eng::gfx::Color& c) { return c.r > 0.8f && c.g > 0.6f && c.b < 0.35f; }
  static bool Dark(const eng::gfx::Color& c) { return c.r < 0.1f && c.g < 0.1f && c.b < 0.1f; }
};

TEST_F(AdsGameRendered, TheRewardedVideoCoversTheGameAndTheBannerSitsBelowIt) {
  Start();
  eng::RenderApp app;
  OPEN_GL_OR_END(app, kW, kH);
  app.renderer()->AddOverlay(&runtime->ui().drawList());
  runtime->ui().SetScreenSize({kW, kH});
  runtime->ui().buildDrawList = true;
  eng::Camera::SetScreenSize(kW, kH);

  // The game under nothing, for comparison.
  ASSERT_TRUE(WaitForRewarded());
  ads().HideBanner(0);
  const eng::gfx::Image game = Shot(app, "ads_game_alone.png");

  ASSERT_EQ(ads().ShowAdsReward("video_reward_revive", nullptr), game::RewardAdStatus::ShowVideoReward);
  Seconds(6);
  ASSERT_TRUE(overlay->Covering());
  const eng::gfx::Image ad = Shot(app, "ads_rewarded_mid_countdown.png");
  // Canvas units are halved at this width: the "Ad" chip sits 45 px in and
  // 40 px down, the countdown ring's track 45 px from the right edge.
  EXPECT_TRUE(Yellow(At(ad, 45 - 20, 40))) << "see ads_rewarded_mid_countdown.png";
  int changed = 0;
  for (int y = 0; y < kH; y += 8)
    for (int x = 0; x < kW; x += 8) {
      const eng::gfx::Color a = At(ad, x, y), b = At(game, x, y);
      changed += glm::length(glm::vec3(a - b)) > 0.15f;
    }
  EXPECT_GT(changed, (kW / 8) * (kH / 8) * 3 / 4) << "the advert covers the game";

  ASSERT_TRUE(WaitUntilNoAd());
  ads().ShowBanner(0);
  ASSERT_TRUE(RunUntil([&] { return overlay->BannerShown(); }, 90));
  const eng::gfx::Image banner = Shot(app, "ads_banner.png");
  // A black strip 75 px high across the bottom, the creative in its middle,
  // the game above it.
  EXPECT_TRUE(Dark(At(banner, 4, kH - 4))) << "see ads_banner.png";
  EXPECT_TRUE(Dark(At(banner, kW - 4, kH - 70)));
  EXPECT_FALSE(Dark(At(banner, kW / 2, kH - 37)));
  EXPECT_LT(glm::length(glm::vec3(At(banner, kW / 2, kH - 200) - At(game, kW / 2, kH - 200))), 0.15f);

  app.renderer()->RemoveOverlay(&runtime->ui().drawList());
}

}  // namespace
}  // namespace adstest
