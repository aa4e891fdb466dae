// The win screen with its more-games panel, drawn offscreen for a look once an
// image slot shows and the video slot has played for a while
// (ui_win_promo_720x1280.png in the build folder).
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
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  auto playing = [&] {
    for (auto& s : panel->listGames)
      if (s->nowState != State::Playing) return false;
    return true;
  };
  while (!playing() && std::chrono::steady_clock::now() < deadline) {
    engine.Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(playing());
  game::AppInfoItem* video = nullptr;
  for (auto& s : panel->listGames)
    if (s->config->Type == game::CreativeType::Video) video = s.get();
  ASSERT_NE(video, nullptr);
  const uint64_t firstFrame = video->Icon->texture->version();
  for (int i = 0; i < 40; ++i) {  // about a second of play
    engine.Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  EXPECT_GT(video->Icon->texture->version(), firstFrame + 5) << "the video advances";

  eng::RenderApp app;
  if (!app.Open(eng::RenderMode::Offscreen, 720, 1280)) GTEST_SKIP() << "no GL ES 3.0 context";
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
