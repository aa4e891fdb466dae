#pragma once
// The main scene's interface built as the game builds it (UiController::Build)
// over a running game controller, with plain level scenes, the designer
// tables from assets/, an ad facade whose answers the test sets and a
// remote configuration the test fills. Headless, 1/60 s frames.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/data/PlayerPrefs.h"
#include "engine/data/PreferenceStore.h"
#include "engine/input/Input.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiSystem.h"
#include "game/combat/CameraController.h"
#include "game/combat/PlayerController.h"
#include "game/sound/SoundManager.h"
#include "engine/audio/AudioSource.h"
#include "game/data/GameTables.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/GameManager.h"
#include "game/level/LevelManager.h"
#include "game/level/PrefabStorage.h"
#include "game/services/ads/AdManager.h"
#include "game/services/analytics/OrvexRemoteConfig.h"
#include "game/ui/DestroyGunButton.h"
#include "game/ui/PopupDialogCanvas.h"
#include "game/ui/UiController.h"
#include "platform/Platform.h"

namespace uitest {

// The ad facade with answers set by the test. Rewards wait until Pay().
class FakeAds : public game::AdManager {
  ENG_COMPONENT(FakeAds)
 public:
  game::RewardAdStatus answer = game::RewardAdStatus::ShowVideoReward;
  std::vector<std::string> rewardRequests, interstitials;
  std::vector<game::RewardCallback> pending;

  game::RewardAdStatus ShowAdsReward(game::RewardCallback cb, const std::string& placement, bool) override {
    rewardRequests.push_back(placement);
    if (answer == game::RewardAdStatus::ShowVideoReward || answer == game::RewardAdStatus::ShowInterstitialReward)
      pending.push_back(std::move(cb));
    return answer;
  }
  bool ShowInterstitial(const std::string& placement, int) override {
    interstitials.push_back(placement);
    return true;
  }
  // Every waiting reward pays (value 1), as often as `times`.
  void Pay(int times = 1) {
    auto waiting = std::move(pending);
    pending.clear();
    for (auto& cb : waiting)
      for (int i = 0; i < times; ++i)
        if (cb) cb(1);
  }
};

class FakeRemoteConfig : public platform::IRemoteConfig {
 public:
  std::map<std::string, std::string, std::less<>> values;
  void SetDefaultsAsync(std::map<std::string, std::string>, std::function<void()> done) override {
    if (done) done();
  }
  void FetchAsync(double, std::function<void(platform::TaskOutcome)> done) override {
    if (done) done(platform::TaskOutcome::Completed);
  }
  void ActivateAsync(std::function<void(bool)> done) override {
    if (done) done(false);
  }
  std::vector<std::string> Keys() const override {
    std::vector<std::string> k;
    for (auto& [key, v] : values) k.push_back(key);
    return k;
  }
  platform::ConfigValue GetValue(std::string_view key) const override {
    platform::ConfigValue v;
    if (auto it = values.find(key); it != values.end()) v.StringValue = it->second, v.Source = platform::ValueSource::RemoteValue;
    return v;
  }
  platform::ConfigInfo Info() const override { return {}; }
};

class ScreensFixture : public ::testing::Test {
 protected:
  int levelScenes = 12;

  void SetUp() override {
    store = eng::PreferenceStore::OpenMemory();
    eng::PlayerPrefs::SetStore(store.get());
    std::string error;
    ASSERT_TRUE(game::LoadTables(std::string(SHOOTER_SOURCE_DIR) + "/assets/tables", tables, &error)) << error;
    remote.values["config_show_ads_brontel"] = "true";
    services.remoteConfig = &remote;
    platform::Platform::Install(services);
    game::OrvexRemoteConfig::InitSuccess = true;

    engine.AddSystem(&input, eng::InputSystem::kOrder);
    engine.AddSystem(&uiSystem, eng::ui::UiSystem::kOrder);
    uiSystem.SetScreenSize({1080.f, 1920.f});
    std::vector<eng::SceneEntry> build;
    build.push_back({"Main", [this](eng::Scene&) {
                       BuildMain();
                       return true;
                     }});
    for (int i = 1; i < 4 + levelScenes; ++i)
      build.push_back({"Level" + std::to_string(i), [](eng::Scene&) {
                         auto* lm = eng::NewObject("LevelManager")->AddComponent<game::LevelManager>();
                         lm->EnemyAmount = 2;
                         lm->HostageAmount = 5;
                         lm->HostageDeathLimit = 2;
                         return true;
                       }});
    engine.SetBuildList(std::move(build));
    engine.LoadSceneImmediate(0);
    WaitForLevel();
  }

  void TearDown() override {
    engine.RemoveSystem(&uiSystem);
    engine.RemoveSystem(&input);
    game::OrvexRemoteConfig::InitSuccess = false;
    platform::Platform::Uninstall();
    eng::PlayerPrefs::SetStore(nullptr);
  }

  void BuildMain() {
    data = eng::NewObject("PlayerDataManager")->AddComponent<game::PlayerDataManager>();
    data->UseTables(tables);
    ui = game::UiController::Build(data);
    top = ui->UiTop.get();
    eng::NewObject("PrefabStorage")->AddComponent<game::PrefabStorage>();
    ads = eng::NewObject("Ads")->AddComponent<FakeAds>();
    auto* soundGo = eng::NewObject("SoundManager");
    sound = soundGo->AddComponent<game::SoundManager>();
    sound->bgMusic = eng::NewObject("BgMusic", &soundGo->transform())->AddComponent<eng::AudioSource>();
    sound->fxSound = eng::NewObject("FxSound", &soundGo->transform())->AddComponent<eng::AudioSource>();
    player = eng::NewObject("Player")->AddComponent<game::PlayerController>();
    camera = eng::NewObject("MainCamera")->AddComponent<game::CameraController>();
    gm = eng::NewObject("GameManager")->AddComponent<game::GameManager>();
    gm->playerDataManager = data;
    gm->uiController = ui;
    gm->playerController = player;
    gm->mainCamera = camera;
  }

  void Frames(int n) { engine.RunFrames(n); }
  void Seconds(float s) { engine.RunFrames(static_cast<int>(s * 60.f + 0.5f)); }
  void WaitForLevel() {
    for (int i = 0; i < 10 && !gm->CurrentLevelManager(); ++i) engine.Frame();
    ASSERT_NE(gm->CurrentLevelManager(), nullptr);
  }
  // Plays the loaded level to `result` and waits for the end screens.
  void PlayTo(game::LevelResult result) {
    gm->StartCurrentLevel();
    gm->CurrentLevelManager()->EndGame(result);
    Seconds(0.6f);
  }
  // A click as the player makes it, through the pointer and the UI pass.
  void Tap(eng::ui::Button* b) {
    ASSERT_NE(b, nullptr);
    uiSystem.Layout();
    ASSERT_TRUE(b->rectTransform()->laidOut()) << b->name() << " is not on screen";
    const glm::vec2 at = b->rectTransform()->ScreenBounds().center();
    eng::Input::InjectPointerDown(at);
    eng::Input::InjectPointerUp(at);
    engine.Frame();
  }
  static void Click(eng::ui::Button* b) {
    ASSERT_NE(b, nullptr);
    b->onClick.Invoke();
  }
  std::string DialogText() const {
    game::PopupDialogCanvas* d = game::PopupDialogCanvas::Instance();
    return d && d->isShow() && d->text ? d->text->text : std::string();
  }

  eng::Engine engine;
  eng::TweenManager tweens{engine};
  eng::InputSystem input;
  eng::ui::UiSystem uiSystem{&input};
  std::unique_ptr<eng::PreferenceStore> store;
  game::GameTables tables;
  FakeRemoteConfig remote;
  platform::PlatformServices services;
  game::PlayerDataManager* data = nullptr;
  game::UiController* ui = nullptr;
  game::UiTop* top = nullptr;
  FakeAds* ads = nullptr;
  game::SoundManager* sound = nullptr;
  game::PlayerController* player = nullptr;
  game::CameraController* camera = nullptr;
  game::GameManager* gm = nullptr;
};

}  // namespace uitest
