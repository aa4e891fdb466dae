// The comfort settings in the real game, headless and seeded: each setting's
// effect on play and on the screens, the settings panel's second page, the
// first play's hand and the right mouse button.
#include <gtest/gtest.h>

#include <string>

#include "RestartableGame.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/PlayerPrefs.h"
#include "engine/input/Input.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/actors/monsters/BaseEnemy.h"
#include "game/actors/monsters/XrayLook.h"
#include "game/combat/Bullets.h"
#include "game/combat/MouseAim.h"
#include "game/combat/PlayerController.h"
#include "game/combat/Scope.h"
#include "game/content/Boot.h"
#include "game/content/Runtime.h"
#include "game/data/ComfortSettings.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/GameManager.h"
#include "game/services/analytics/OrvexRemoteConfig.h"
#include "game/ui/ComfortLayout.h"
#include "game/ui/FirstPlayHint.h"
#include "game/ui/ScreenOpener.h"
#include "game/ui/UISettingMore.h"
#include "game/ui/UiController.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopVibration.h"

namespace {

using game::ComfortSettings;

class ComfortPlay : public ::testing::Test, public rig::RestartableGame {
 protected:
  ~ComfortPlay() override {
    Stop();
    eng::ui::Text::SetSizeScale(1.f);
  }
  void Start() {
    // The presses go to the lobby and play, not to the loading cover or the
    // first app-open ad over them: started as a screen opened by name is.
    ASSERT_TRUE(StartRun({.settingsText = R"({"network": {"reachability": "offline"}})", .startupCover = false}));
  }
  void Stop() {
    // The live settings outlast a run: the next one starts from defaults.
    if (engine) ComfortSettings::Set(ComfortSettings{});
    StopRun();
  }
  // Play starts and the rifle is ready to raise the scope.
  void Play() {
    ui().UiMainLobby->OnClickBtnPlay();  // as the lobby's play button does
    ASSERT_TRUE(RunUntil([&] { return gm().IsStartGame && player().IsInteractive && !player().IsShowEnemyPopup; }));
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Frame();
  }
  static void Change(const std::function<void(ComfortSettings&)>& edit) {
    ComfortSettings s = ComfortSettings::Current();
    edit(s);
    ComfortSettings::Set(s);
  }
  game::UiController& ui() { return *gm().GetUiController(); }
  game::PlayerController& player() { return *gm().GetPlayerController(); }
  game::UISettingMore& more() { return *ui().UISetting->gameObject()->GetComponent<game::UISettingMore>(); }
  glm::vec2 ScreenCentre(eng::GameObject* go) {
    runtime->ui().Layout();
    const eng::ui::Rect r = go->GetComponent<eng::ui::RectTransform>()->ScreenBounds();
    return {r.x + r.width / 2.f, r.y + r.height / 2.f};
  }
};

// One drag of `dx` pixels from a still finger; returns the yaw turned.
float DragYaw(game::PlayerController& p, float dx) {
  eng::Transform* cam = p.MainCamera()->transform();
  cam->SetEulerAngles({0.f, 0.f, 0.f});
  p.velocity = 0.f;
  p.lastMousePosition = {300.f, 600.f, 0.f};
  eng::ui::PointerEventData e;
  e.position = {300.f + dx, 600.f};
  p.OnDrag(e);
  float yaw = cam->eulerAngles().y;
  return yaw > 180.f ? yaw - 360.f : yaw;
}

TEST_F(ComfortPlay, SensitivityScalesHowFarTheSameDragTurnsTheViewWithAndWithoutTheScope) {
  Start();
  Play();
  const float base = DragYaw(player(), 12.f);
  ASSERT_GT(base, 0.1f);
  Change([](ComfortSettings& s) { s.aimSensitivity = 2.f; });
  EXPECT_NEAR(DragYaw(player(), 12.f), 2.f * base, 1e-3f);
  Change([](ComfortSettings& s) { s.aimSensitivity = 0.25f; });
  EXPECT_NEAR(DragYaw(player(), 12.f), 0.25f * base, 1e-3f);

  // The raised scope has its own gain.
  Change([](ComfortSettings& s) { s.aimSensitivity = 1.f, s.scopeSensitivity = 2.f; });
  EXPECT_NEAR(DragYaw(player(), 12.f), base, 1e-3f);
  player().ScopeComponent()->Show();
  EXPECT_NEAR(DragYaw(player(), 12.f), 2.f * base, 1e-3f);
  player().ScopeComponent()->Hide();
}

TEST_F(ComfortPlay, LeftHandedFromTheSecondPageMirrorsTheSideControlsAndTheWeaponAtRest) {
  Start();
  runtime->ui().SetScreenSize({720.f, 1280.f});
  game::UiTop& top = *ui().UiTop;
  eng::Transform& lobby = ui().UiMainLobby->gameObject()->transform();
  std::vector<std::pair<std::string, eng::GameObject*>> named = {
      {"settings button", top.btnSetting.get()},
      {"replay button", top.ReplayBtn.get()},
      {"special-weapon row", top.destroyButtons.get()},
      {"countdown", top.timeUI.get()},
      {"coin panel", top.txtGold->transform()->parent()->gameObject()},
      {"lobby skins button", lobby.FindDeep("BtnSkin")->gameObject()},
      {"lobby online reward", lobby.FindDeep("BtnOnlineReward")->gameObject()},
  };
  // Where they are for the right hand: in rect terms for all (some are
  // hidden in the lobby), on screen for those shown.
  struct Place {
    glm::vec2 anchorMin, anchorMax, pivot, pos;
  };
  auto place = [](eng::GameObject* go) {
    auto* rt = go->GetComponent<eng::ui::RectTransform>();
    return Place{rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition};
  };
  std::vector<Place> right;
  std::vector<glm::vec2> rightOnScreen;
  for (auto& [name, go] : named) {
    right.push_back(place(go));
    rightOnScreen.push_back(go->activeInHierarchy() ? ScreenCentre(go) : glm::vec2(-1.f));
  }
  auto expectMirrored = [&] {
    for (size_t i = 0; i < named.size(); ++i) {
      const Place p = place(named[i].second), r = right[i];
      EXPECT_EQ(p.anchorMin.x, 1.f - r.anchorMax.x) << named[i].first;
      EXPECT_EQ(p.anchorMax.x, 1.f - r.anchorMin.x) << named[i].first;
      EXPECT_EQ(p.pivot.x, 1.f - r.pivot.x) << named[i].first;
      EXPECT_EQ(p.pos, glm::vec2(-r.pos.x, r.pos.y)) << named[i].first;
      if (rightOnScreen[i].x >= 0.f) {
        const glm::vec2 c = ScreenCentre(named[i].second);
        EXPECT_NEAR(c.x, 720.f - rightOnScreen[i].x, 1.f) << named[i].first;
        EXPECT_NEAR(c.y, rightOnScreen[i].y, 1.f) << named[i].first;
      }
    }
  };

  // The panel opens on its first page; MORE turns to the second.
  ui().UISetting->Open();
  EXPECT_EQ(more().page(), 0);
  more().btnMore->onClick.Invoke();
  EXPECT_EQ(more().page(), 1);
  more().btnLeftHanded->onClick.Invoke();
  EXPECT_EQ(eng::PlayerPrefs::GetInt("LEFT_HANDED"), 1);
  expectMirrored();
  more().btnBack->onClick.Invoke();
  EXPECT_EQ(more().page(), 0);
  more().btnMore->onClick.Invoke();
  ui().UISetting->Close();
  ui().UISetting->Open();
  EXPECT_EQ(more().page(), 0);  // a new opening starts on the first page
  ui().UISetting->Close();

  Play();
  ASSERT_TRUE(player().SniperGun);
  const glm::vec3 rest = game::PlayerController::kGunRestPosition;
  EXPECT_EQ(player().SniperGun->transform()->localPosition(), glm::vec3(-rest.x, rest.y, rest.z));
  // The tap area is still the whole screen.
  const eng::ui::Rect tap = player().TapArea->GetComponent<eng::ui::RectTransform>()->ScreenBounds();
  EXPECT_NEAR(tap.width, 720.f, 1.f);
  EXPECT_NEAR(tap.height, 1280.f, 1.f);
  // Back to the right hand at once, the weapon too.
  Change([](ComfortSettings& s) { s.leftHanded = false; });
  EXPECT_EQ(player().SniperGun->transform()->localPosition(), rest);
  for (size_t i = 0; i < named.size(); ++i) EXPECT_EQ(place(named[i].second).pos, right[i].pos) << named[i].first;
}

TEST_F(ComfortPlay, TheSecondPagesControlsStoreTheirChoiceAndApplyItAtOnce) {
  Start();
  runtime->ui().SetScreenSize({720.f, 1280.f});
  ui().UISetting->Open();
  more().btnMore->onClick.Invoke();
  Frames(1);
  // The slider follows a finger on it, within its range and steps.
  eng::ui::RectTransform* track = more().aimSlider->track.get();
  runtime->ui().Layout();
  const eng::ui::Rect r = track->ScreenBounds();
  const float y = r.y + r.height / 2.f;
  eng::Input::InjectPointerDown({r.x + r.width + 10.f, y});  // just past the right end
  Frames(1);
  EXPECT_EQ(ComfortSettings::Current().aimSensitivity, 2.f);
  eng::Input::InjectPointerMove({r.x + r.width * 0.5f, y});
  Frames(1);
  eng::Input::InjectPointerMove({r.x, y});
  Frames(1);
  eng::Input::InjectPointerUp({r.x, y});
  Frames(1);
  EXPECT_NEAR(ComfortSettings::Current().aimSensitivity, 0.25f, 1e-5f);
  EXPECT_NEAR(eng::PlayerPrefs::GetFloat("AIM_SENSITIVITY"), 0.25f, 1e-5f);
  EXPECT_EQ(more().aimSlider->valueText->text, "0.25x");
  EXPECT_EQ(ComfortSettings::Current().scopeSensitivity, 1.f);  // the other slider untouched

  more().btnLargeText->onClick.Invoke();
  EXPECT_EQ(eng::ui::Text::SizeScale(), 1.25f);
  EXPECT_EQ(eng::PlayerPrefs::GetInt("TEXT_SIZE"), 1);
  more().btnHaptics[1]->onClick.Invoke();
  EXPECT_EQ(ComfortSettings::Current().haptics, game::HapticsStrength::Light);
  more().btnReducedMotion->onClick.Invoke();
  more().btnXray->onClick.Invoke();
  EXPECT_TRUE(ComfortSettings::Current().reducedMotion);
  EXPECT_EQ(ComfortSettings::Current().xrayLook, game::XrayLook::Hatched);
  // The panel's first page and its pause are as before.
  EXPECT_EQ(eng::Time::timeScale(), 0.f);
  ui().UISetting->Close();
  EXPECT_EQ(eng::Time::timeScale(), 1.f);
}

TEST_F(ComfortPlay, TheColourSafeLookChangesTheXrayMaterialsOfMonstersInPlay) {
  Start();
  Play();
  std::vector<game::BaseEnemy*> monsters;
  engine->FindObjectsOfType(monsters);
  ASSERT_FALSE(monsters.empty());
  auto xrayMaterials = [&] {
    std::vector<eng::Material*> out;
    for (game::BaseEnemy* m : monsters)
      for (auto& r : m->m_renderers)
        if (r)
          for (auto& mat : r->materials)
            if (mat && mat->shaderName() == "Pallenor/Standard (XRay)") out.push_back(mat.get());
    return out;
  };
  const std::vector<eng::Material*> mats = xrayMaterials();
  ASSERT_FALSE(mats.empty());
  for (eng::Material* m : mats) EXPECT_EQ(m->GetFloat("_XrayHatch"), 0.f);

  Change([](ComfortSettings& s) { s.xrayLook = game::XrayLook::Hatched; });
  for (eng::Material* m : mats) {
    EXPECT_GT(m->GetFloat("_XrayHatch"), 0.f);
    EXPECT_EQ(m->GetVector(eng::props::XrayColor), glm::vec4(game::xray::kHatchLight));
    EXPECT_EQ(m->GetVector(eng::props::XrayInverseColor), glm::vec4(game::xray::kHatchDark));
  }
  Change([](ComfortSettings& s) { s.xrayLook = game::XrayLook::Classic; });
  for (eng::Material* m : mats) {
    EXPECT_EQ(m->GetFloat("_XrayHatch"), 0.f);
    EXPECT_EQ(m->GetVector(eng::props::XrayColor), glm::vec4(1.f, 0.f, 0.f, 1.f));
  }
}

// Every label shown, with its text, inside its rect.
std::vector<std::string> Overflowing(eng::Engine& engine) {
  std::vector<eng::ui::Text*> texts;
  engine.FindObjectsOfType(texts);
  std::vector<std::string> bad;
  for (eng::ui::Text* t : texts) {
    if (!t->isActiveAndEnabled() || t->text.empty() || !t->rectTransform()) continue;
    const glm::vec2 p = t->PreferredSize();
    const eng::ui::Rect r = t->rectTransform()->rect();
    if (p.x > r.width + 1.f || p.y > r.height + 1.f)
      bad.push_back(t->gameObject()->name + " \"" + t->text + "\" " + std::to_string(p.x) + "x" + std::to_string(p.y) +
                    " in " + std::to_string(r.width) + "x" + std::to_string(r.height));
  }
  return bad;
}

TEST_F(ComfortPlay, LargeTextGrowsTheLabelsAndLeavesNoneOverflowingOnAnyScreenTheOpenerOpens) {
  Start();
  Change([](ComfortSettings& s) { s.textSize = game::TextSize::Large; });
  EXPECT_EQ(eng::ui::Text::SizeScale(), 1.25f);
  // The lobby's level title has room to grow.
  eng::ui::Text* title = ui().UiMainLobby->gameObject()
                             ->transform()
                             .FindDeep("TxtCurentLevel")
                             ->gameObject()
                             ->GetComponent<eng::ui::Text>();
  EXPECT_EQ(title->EffectiveSize(), title->fontSize * 1.25f);

  for (glm::vec2 screen : {glm::vec2(720.f, 1280.f), glm::vec2(1080.f, 2400.f)}) {
    runtime->ui().SetScreenSize(screen);
    Frames(2);
    EXPECT_EQ(Overflowing(*engine), std::vector<std::string>{}) << "lobby at " << screen.x << "x" << screen.y;
    for (const game::OpenableScreen& s : game::OpenableScreens()) {
      SCOPED_TRACE(s.name + " at " + std::to_string(static_cast<int>(screen.x)) + "x" +
                   std::to_string(static_cast<int>(screen.y)));
      ASSERT_TRUE(game::OpenScreen(s.name, ui()));
      Frames(30);
      EXPECT_EQ(Overflowing(*engine), std::vector<std::string>{});
      // Close whatever it opened, back to the lobby alone.
      std::vector<game::UICanvas*> screens;
      engine->FindObjectsOfType(screens);
      for (game::UICanvas* c : screens)
        if (c->IsShow() && c != ui().UiMainLobby.get()) c->Show(false, true);
      gm().Resume();
      Frames(2);
    }
  }
  // Play's own labels too.
  runtime->ui().SetScreenSize({720.f, 1280.f});
  Play();
  Frames(2);
  EXPECT_EQ(Overflowing(*engine), std::vector<std::string>{});
}

TEST_F(ComfortPlay, TheTutorialHandRunsOnceOnLevelOnesPlayForAPlayerWhoHasNeverFired) {
  Start();
  auto* hint = ui().gameObject()->GetComponent<game::FirstPlayHint>();
  ASSERT_NE(hint, nullptr);
  eng::GameObject* overlay = ui().ObjTutHand->transform().Find("OverlayImg")->gameObject();
  EXPECT_FALSE(ui().ObjTutHand->activeSelf());
  Play();
  EXPECT_EQ(hint->timesShown(), 1);
  EXPECT_TRUE(overlay->activeInHierarchy());
  // Touches go through to play.
  EXPECT_FALSE(overlay->GetComponent<eng::ui::Image>()->raycastTarget);
  runtime->ui().Layout();
  eng::GameObject* hit = runtime->ui().Raycast({360.f, 640.f});
  EXPECT_EQ(hit, player().TapArea.get()) << (hit ? hit->name : "nothing");
  EXPECT_FALSE(game::GetHasFiredOnce());

  // A release before the scope is open fires nothing and is not a first shot.
  eng::ui::PointerEventData e;
  e.position = {300.f, 600.f};
  player().OnPointerDown(e);
  Frames(1);
  player().OnPointerUp(e);
  Frames(2);
  EXPECT_FALSE(game::GetHasFiredOnce());
  ASSERT_TRUE(RunUntil([&] { return player().IsInteractive; }));
  player().OnPointerDown(e);
  ASSERT_TRUE(RunUntil([&] { return player().CanShoot; }));
  player().OnPointerUp(e);
  Frames(2);
  EXPECT_TRUE(game::GetHasFiredOnce());

  // The next start on the same data: level 1 again, no hand.
  Stop();
  Start();
  Play();
  EXPECT_EQ(ui().gameObject()->GetComponent<game::FirstPlayHint>()->timesShown(), 0);
}

TEST_F(ComfortPlay, HapticsStrengthScalesWhatReachesTheVibratorAndTheToggleStaysTheSwitch) {
  Start();
  platform::DesktopVibration vibrator;
  platform::PlatformServices services = platform::Platform::Services();
  services.vibration = &vibrator;
  platform::ScopedPlatformServices scoped(services);
  struct Case {
    game::HapticsStrength strength;
    bool toggle;
    int requests;
    long ms;
  };
  const Case cases[] = {
      {game::HapticsStrength::Strong, true, 1, 30},
      {game::HapticsStrength::Light, true, 1, 15},
      {game::HapticsStrength::Off, true, 0, 0},
      {game::HapticsStrength::Strong, false, 0, 0},
  };
  for (const Case& c : cases) {
    vibrator.requests = 0;
    vibrator.lastMilliseconds = 0;
    game::PlayerDataManager::SetVibrationSetting(c.toggle);
    Change([&](ComfortSettings& s) { s.haptics = c.strength; });
    game::VibrateIfOn(30);
    EXPECT_EQ(vibrator.requests, c.requests) << static_cast<int>(c.strength) << " toggle " << c.toggle;
    EXPECT_EQ(vibrator.lastMilliseconds, c.ms) << static_cast<int>(c.strength) << " toggle " << c.toggle;
  }
}

TEST_F(ComfortPlay, ReducedMotionShortensTheScopeFade) {
  Start();
  Play();
  auto framesToArm = [&] {
    eng::ui::PointerEventData e;
    e.position = {300.f, 600.f};
    player().OnPointerDown(e);
    int n = 0;
    while (!player().CanShoot && n < 600) engine->Frame(), ++n;
    // Lowered without a shot (the cancel path needs the trigger unarmed).
    player().CanShoot = false;
    player().OnPointerUp(e);
    Frames(2);
    return n;
  };
  const int normal = framesToArm();
  Change([](ComfortSettings& s) { s.reducedMotion = true; });
  ASSERT_TRUE(RunUntil([&] { return player().IsInteractive; }));
  const int reduced = framesToArm();
  // 0.1 s slide then the fade: 0.2 s, or 0.08 s with reduced motion.
  EXPECT_LT(reduced, normal);
  EXPECT_NEAR(normal - reduced, 0.12 * 60, 2);
}

TEST_F(ComfortPlay, TheRightMouseButtonRaisesTheScopeAndItsReleaseFiresOnlyInPlay) {
  Start();
  runtime->ui().SetScreenSize({720.f, 1280.f});
  auto mouse = [&](eng::PointerPhase phase, glm::vec2 at, int button) {
    eng::PointerEvent e;
    e.phase = phase;
    e.button = button;
    e.position = at;
    runtime->input().Feed(e);
    Frames(1);
  };
  auto* aim = player().gameObject()->GetComponent<game::MouseAim>();
  ASSERT_NE(aim, nullptr);
  // In the lobby the right button does nothing.
  mouse(eng::PointerPhase::Down, {360.f, 640.f}, 1);
  mouse(eng::PointerPhase::Up, {360.f, 640.f}, 1);
  EXPECT_FALSE(player().m_ispointDown);

  Play();
  // Over a control (the replay button) it does nothing either.
  const glm::vec2 replay = ScreenCentre(ui().UiTop->ReplayBtn.get());
  mouse(eng::PointerPhase::Down, replay, 1);
  EXPECT_FALSE(aim->held());
  mouse(eng::PointerPhase::Up, replay, 1);

  mouse(eng::PointerPhase::Down, {360.f, 640.f}, 1);
  EXPECT_TRUE(aim->held());
  ASSERT_TRUE(RunUntil([&] { return player().CanShoot; }));
  // Moving aims as a drag does.
  const float yaw = player().MainCamera()->transform()->eulerAngles().y;
  mouse(eng::PointerPhase::Move, {380.f, 640.f}, 1);
  EXPECT_NE(player().MainCamera()->transform()->eulerAngles().y, yaw);
  mouse(eng::PointerPhase::Up, {380.f, 640.f}, 1);
  Frames(1);
  EXPECT_FALSE(aim->held());
  EXPECT_FALSE(player().CanShoot);
  EXPECT_FALSE(player().IsInteractive);  // fired: reloading
  EXPECT_TRUE(game::GetHasFiredOnce());
}

}  // namespace
