#pragma once
// The game rig with the main scene's interface built as the game builds it
// (UiController::Build) over a running game controller, with plain level
// scenes, the designer tables from assets/, an ad facade whose answers the
// test sets and a remote configuration the test fills. Headless, 1/60 s frames.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameRig.h"
#include "engine/audio/AudioSource.h"
#include "engine/tween/TweenManager.h"
#include "game/services/ads/AdManager.h"
#include "game/services/analytics/OrvexRemoteConfig.h"
#include "game/sound/SoundManager.h"
#include "game/ui/DestroyGunButton.h"
#include "game/ui/PopupDialogCanvas.h"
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
    if (auto it = values.find(key); it != values.end())
      v.StringValue = it->second, v.Source = platform::ValueSource::RemoteValue;
    return v;
  }
  platform::ConfigInfo Info() const override { return {}; }
};

class ScreensFixture : public ::testing::Test, public rig::GameRig {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(game::LoadTables(std::string(SHOOTER_SOURCE_DIR) + "/assets/tables", tables, &error)) << error;
    remote.values["config_show_ads_brontel"] = "true";
    services.remoteConfig = &remote;
    platform::Platform::Install(services);
    game::OrvexRemoteConfig::State()->InitSuccess = true;

    options.levels = 12;
    options.tables = &tables;
    options.builtScreens = true;
    options.uiPass = true;
    options.mainExtras = [this] {
      ads = eng::NewObject("Ads")->AddComponent<FakeAds>();
      auto* soundGo = eng::NewObject("SoundManager");
      sound = soundGo->AddComponent<game::SoundManager>();
      sound->bgMusic = eng::NewObject("BgMusic", &soundGo->transform())->AddComponent<eng::AudioSource>();
      sound->fxSound = eng::NewObject("FxSound", &soundGo->transform())->AddComponent<eng::AudioSource>();
    };
    StartGame();
    WaitForLevel();
  }

  void TearDown() override {
    game::OrvexRemoteConfig::State()->InitSuccess = false;
    platform::Platform::Uninstall();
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
    uiSystem->Layout();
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

  eng::TweenManager tweens{engine};
  game::GameTables tables;
  FakeRemoteConfig remote;
  platform::PlatformServices services;
  FakeAds* ads = nullptr;
  game::SoundManager* sound = nullptr;
};

}  // namespace uitest
