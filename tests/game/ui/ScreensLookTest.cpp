// Every screen drawn at two phone sizes, through the GL ES renderer on an
// offscreen surface (the software rasteriser where no GL context can be
// made), saved as PNGs in the build folder for a look. Checked here: each
// screen is open with controls on show, and every one of them lies inside
// the screen at both sizes.
#include <functional>
#include <string>

#include "GlContext.h"
#include "ScreensFixture.h"
#include "engine/gfx2d/DrawList2D.h"
#include "engine/render/RenderApp.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerHandlers.h"
#include "game/ui/PopupRateGame.h"
#include "game/ui/UiSprites.h"

namespace uitest {
namespace {

struct Size {
  int w, h;
};

class ScreensLook : public ScreensFixture, public ::testing::WithParamInterface<Size> {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    size = GetParam();
    uiSystem->SetScreenSize({static_cast<float>(size.w), static_cast<float>(size.h)});
    // Without GL (allowed only by SHOOTER_ALLOW_NO_GL=1) the software rasteriser draws the shots.
    if (app.Open(eng::RenderMode::Offscreen, size.w, size.h))
      app.renderer()->AddOverlay(&uiSystem->drawList());
    else if (!support::NoGlAllowed())
      FAIL() << "no GL ES 3.0 context: " << app.context().error() << " (" << support::kAllowNoGl
             << "=1 draws the shots in software instead)";
    uiSystem->buildDrawList = true;
    // Stands for the level's map behind the screens.
    eng::ui::RectTransform* map = eng::ui::NewUiObject("Map");
    map->gameObject()->AddComponent<eng::ui::Canvas>()->sortOrder = -10;
    eng::ui::RectTransform* sky = eng::ui::NewUiObject("Sky", map);
    sky->SetAnchors({0.f, 0.45f}, {1.f, 1.f});
    sky->sizeDelta = {0, 0};
    sky->gameObject()->AddComponent<eng::ui::Image>()->color = eng::gfx::Hex(0x7cc4f0);
    eng::ui::RectTransform* ground = eng::ui::NewUiObject("Ground", map);
    ground->SetAnchors({0.f, 0.f}, {1.f, 0.45f});
    ground->sizeDelta = {0, 0};
    ground->gameObject()->AddComponent<eng::ui::Image>()->color = eng::gfx::Hex(0x6f8f5a);
  }
  void TearDown() override {
    if (app.isOpen()) app.renderer()->RemoveOverlay(&uiSystem->drawList());
    ScreensFixture::TearDown();
  }

  // Saves the frame as ui_<name>_<w>x<h>.png and checks the buttons of
  // `screen` are on screen.
  void Shoot(const std::string& name, eng::GameObject* screen) {
    // Only the shot frame is drawn: the software GL is slow at phone sizes.
    eng::gfx::Image frame;
    if (app.isOpen()) {
      app.Attach(engine);
      Frames(1);
      app.Detach();
      app.context().ReadPixels(frame);
    } else {
      Frames(1);
      frame.Reset(size.w, size.h, eng::gfx::Hex(0x6aa8d8));
      eng::gfx::RasterizeDrawList(uiSystem->Build(), frame);
    }
    const std::string path = std::string(SHOOTER_BINARY_DIR) + "/ui_" + name + "_" + std::to_string(size.w) + "x" +
                             std::to_string(size.h) + ".png";
    EXPECT_TRUE(frame.WritePng(path));
    if (!screen) return;
    // A screen that failed to open has no control on show: that is a fault
    // here, not a pass. Controls are whatever takes a press (buttons, the
    // weapon and replay buttons of the play screen).
    EXPECT_TRUE(screen->activeInHierarchy()) << name << " is not open";
    std::vector<eng::Component*> parts;
    screen->GetComponentsInChildren(parts, false);
    int onShow = 0;
    for (eng::Component* c : parts) {
      if (!dynamic_cast<eng::ui::IPointerDownHandler*>(c) && !dynamic_cast<eng::ui::IPointerClickHandler*>(c)) continue;
      eng::ui::RectTransform* rt = c->GetComponent<eng::ui::RectTransform>();
      if (!rt || !rt->laidOut()) continue;
      ++onShow;
      const eng::ui::Rect r = rt->ScreenBounds();
      EXPECT_GE(r.xMin(), -1.f) << name << ": " << c->name();
      EXPECT_GE(r.yMin(), -1.f) << name << ": " << c->name();
      EXPECT_LE(r.xMax(), size.w + 1.f) << name << ": " << c->name();
      EXPECT_LE(r.yMax(), size.h + 1.f) << name << ": " << c->name();
    }
    EXPECT_GT(onShow, 0) << name << ": no control on show";
  }

  Size size{};
  eng::RenderApp app;
};

TEST_P(ScreensLook, EveryScreenFitsThePhone) {
  game::PlayerDataManager::SetGold(75);
  game::PlayerDataManager::SetKey(2);
  ui->UiMainLobby->Init();
  top->UpdateUiGold(game::TypeItem::Coin);
  Shoot("lobby", ui->UiMainLobby->gameObject());

  ui->OpenOfflineReward();
  Seconds(0.5f);
  Shoot("offline_reward", ui->OfflineRewardPopup->gameObject());
  ui->OfflineRewardPopup->Show(false, true);
  game::PlayerDataManager::SetOnlineRewardCoin(300);
  ui->OpenOnlineReward();
  Seconds(0.5f);
  Shoot("online_reward", ui->OnlineRewardPopup->gameObject());
  ui->OnlineRewardPopup->Show(false, true);

  ui->UiMainLobby->OnClickBtnPlay();
  game::PlayerDataManager::SetHasDestroyButtonShow(true);
  top->ShowDestroyButton(true);
  Seconds(1.f);
  Shoot("play", top->gameObject());

  gm->CurrentLevelManager()->EndGame(game::LevelResult::Win);
  Seconds(1.2f);
  Shoot("win", ui->UiWin->gameObject());

  ui->OpenPopupReward(tables.DataRewardEndGame.Datas[0], game::TypeDialogReward::END_GAME);
  Seconds(0.5f);
  Shoot("reward", ui->PopupRewardEndGame->gameObject());
  ui->PopupRewardEndGame->OnClickBtnClose();

  ui->UiWin->OnBackPressed();
  ui->DestroyGunRewardPopup->Init();
  ui->OpenDestroyGunReward();
  Seconds(0.5f);
  Shoot("offer", ui->DestroyGunRewardPopup->gameObject());
  ui->DestroyGunRewardPopup->Show(false, true);

  ui->UiWin->Show(false, true);
  ui->OpenUiLose();
  Seconds(4.f);
  Shoot("lose", ui->UiLose->gameObject());
  ui->UiLose->Show(false, true);

  ui->UISetting->Open();
  Shoot("settings", ui->UISetting->gameObject());
  ui->UISetting->Close();

  game::PopupRateGame* rate = game::PopupRateGame::Instance();
  rate->Show();
  Frames(1);
  rate->OnClickStar(4);
  Shoot("rate", rate->gameObject());
  rate->Hide();

  game::PopupDialogCanvas::Instance()->Show("No Video!");
  Shoot("no_video", game::PopupDialogCanvas::Instance()->gameObject());
}

INSTANTIATE_TEST_SUITE_P(Phones, ScreensLook, ::testing::Values(Size{720, 1280}, Size{1080, 2400}),
                         [](const auto& param) {
                           return std::to_string(param.param.w) + "x" + std::to_string(param.param.h);
                         });

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

// Every painted picture on one sheet (ui_sprites.png), and none of them
// empty: each covers a twentieth of its texture at least.
TEST(UiSpritesSheet, EveryPictureIsPaintedAndShown) {
  eng::Engine engine;
  engine.SetBuildList({{"Main", [](eng::Scene&) { return true; }}});
  engine.LoadSceneImmediate(0);
  eng::InputSystem input;
  eng::ui::UiSystem ui(&input);
  ui.SetScreenSize({1080.f, 1920.f});
  auto* root = eng::ui::NewUiObject("Canvas");
  root->gameObject()->AddComponent<eng::ui::Canvas>();
  auto* bg = root->gameObject()->AddComponent<eng::ui::Image>();
  bg->color = eng::gfx::Hex(0x7cc4f0);
  const auto names = game::ui::UiSprites::Names();
  const int columns = 9;
  for (size_t i = 0; i < names.size(); ++i) {
    const int cx = static_cast<int>(i) % columns, cy = static_cast<int>(i) / columns;
    auto* rt = eng::ui::NewUiObject(std::string(names[i]), root);
    rt->Place({0.f, 1.f}, {60.f + cx * 120.f, -60.f - cy * 120.f}, {110.f, 110.f});
    auto* img = rt->gameObject()->AddComponent<eng::ui::Image>();
    img->sprite = game::ui::UiSprites::Get(names[i]);
    img->preserveAspect = true;
    int opaque = 0;
    const eng::gfx::Image& tex = *img->sprite->texture;
    for (int y = 0; y < tex.height(); ++y)
      for (int x = 0; x < tex.width(); ++x) opaque += tex.At(x, y).a > 60;  // visible, translucent pieces included
    EXPECT_GT(opaque, tex.width() * tex.height() / 20) << names[i];
  }
  eng::gfx::Image frame(1080, 1920, eng::gfx::Color(0.f, 0.f, 0.f, 1.f));
  eng::gfx::RasterizeDrawList(ui.Build(), frame);
  EXPECT_TRUE(frame.WritePng(std::string(SHOOTER_BINARY_DIR) + "/ui_sprites.png"));
}

}  // namespace
}  // namespace uitest
