// The win screen with its more-games panel, drawn offscreen for a look once an
// image slot shows and the video slot has played for a while
// (ui_win_promo_720x1280.png in the build folder).
#include "GlContext.h"
#include "PromoFixture.h"
#include "ScreensFixture.h"
#include "engine/render/RenderApp.h"

namespace promotest {
namespace {

class PromoWinLook : public uitest::ScreensFixture {
 protected:
  void SetUp() override {
    fs::copy(PROMO_SAMPLE_DIR, tmp / "site", fs::copy_options::recursive);
    server = std::make_unique<promo_server::PromoServer>(tmp / "site");
    ASSERT_GT(server->Start(), 0);
    pp.settings.app.applicationId = "com.pallenor.monstershooter";
    pp.settings.promo.endpoint = server->base() + "/api/cross_promotion";
    pp.packages.SetInstalled({"com.pallenor.kaijurace"});
    pp.Fill(services, tmp / "data");
    game::MoreGamePanel::data().reset();
    ScreensFixture::SetUp();
    uiSystem->SetScreenSize({720.f, 1280.f});
  }
  void TearDown() override {
    game::promo::WaitForRequests();
    ScreensFixture::TearDown();
    server->Stop();
    game::MoreGamePanel::data().reset();
  }
  TempDir tmp;
  std::unique_ptr<promo_server::PromoServer> server;
  PromoPlatform pp;
};

TEST_F(PromoWinLook, TheWinScreenShowsAnImageSlotAndAPlayingVideoSlot) {
  // Through the lobby's play button, as a player gets there: the lobby closes
  // and only the win screen is left on show.
  ui->UiMainLobby->OnClickBtnPlay();
  Seconds(1.f);
  gm->CurrentLevelManager()->EndGame(game::LevelResult::Win);
  Seconds(1.2f);
  game::MoreGamePanel* panel = ui->UiWin->gameObject()->GetComponentInChildren<game::MoreGamePanel>();
  ASSERT_NE(panel, nullptr);
  auto playing = [&] {
    for (auto& s : panel->listGames)
      if (s->nowState != State::Playing) return false;
    return true;
  };
  ASSERT_TRUE(support::StepUntil(
      playing, [&] { engine.Frame(); }, "both slots showing"));
  game::AppInfoItem* video = nullptr;
  for (auto& s : panel->listGames)
    if (s->config->Type == game::CreativeType::Video) video = s.get();
  ASSERT_NE(video, nullptr);
  // The video advances: frames decoded on its worker reach the slot's texture.
  const uint64_t firstFrame = video->Icon->texture->version();
  EXPECT_TRUE(support::StepUntil([&] { return video->Icon->texture->version() > firstFrame + 5; },
                                 [&] { engine.Frame(); }, "the video advancing"));

  eng::RenderApp app;
  OPEN_GL_OR_END(app, 720, 1280);
  app.renderer()->AddOverlay(&uiSystem->drawList());
  uiSystem->buildDrawList = true;
  app.Attach(engine);
  engine.Frame();
  app.Detach();
  eng::gfx::Image frame;
  app.context().ReadPixels(frame);
  app.renderer()->RemoveOverlay(&uiSystem->drawList());
  EXPECT_TRUE(frame.WritePng(std::string(SHOOTER_BINARY_DIR) + "/ui_win_promo_720x1280.png"));
}

}  // namespace
}  // namespace promotest
