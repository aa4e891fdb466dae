#pragma once
// The real game started headless as the app starts it (shipped assets and
// settings, with a few keys laid over them), its data in a folder of its
// own, and the ad overlay over it. Frames step a fixed 1/60 s, so the SDK's
// real-time countdowns pass as fast as the game can run.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "DesktopServices.h"
#include "GameRig.h"
#include "WorkerWait.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/GameFSM.h"
#include "game/flow/GameManager.h"
#include "game/level/LevelManager.h"
#include "game/services/ads/AdManager.h"
#include "game/services/ads/AdOverlay.h"
#include "game/services/ads/MaxMediationController.h"
#include "game/services/analytics/GameService.h"
#include "game/services/analytics/OrvexRemoteConfig.h"
#include "game/ui/PopupDialogCanvas.h"
#include "game/ui/UiController.h"
#include "game/ui/UiLose.h"
#include "game/ui/UiMainLobby.h"
#include "game/ui/UiWin.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopAnalytics.h"
#include "platform/desktop/DesktopMediationSdk.h"
#include "platform/desktop/DesktopRemoteConfig.h"

namespace adstest {

// Keys every run lays over the shipped settings: the answer of this
// machine's network must not decide a test.
inline constexpr const char* kOnline = R"("network": {"reachability": "online"})";

class AdsGame : public ::testing::Test, public rig::GameRig {
 protected:
  ~AdsGame() override { StopGame(); }

  // Boots with `settingsKeys` (JSON object members, without braces) laid
  // over the shipped settings, and builds scene 0.
  void Start(const std::string& settingsKeys = kOnline) {
    rig::BootOptions o;
    o.settingsText = "{" + settingsKeys + "}";
    o.startupCover = startupCover;
    ASSERT_TRUE(BootGame(o));
    // Returns the scene's own overlay once the main scene builds one.
    overlay = game::BuildAdOverlay();
    ASSERT_NE(overlay, nullptr);
  }

  // The screens' message dialog: the main scene's, or one built over the
  // game like the scene's own while the scene has none.
  game::PopupDialogCanvas& Dialog() {
    if (!game::PopupDialogCanvas::Instance()) {
      eng::ui::RectTransform* canvas = eng::ui::NewUiObject("DialogCanvas");
      canvas->gameObject()->AddComponent<eng::ui::Canvas>()->sortOrder = 30;
      game::PopupDialogCanvas::Build(canvas);
    }
    return *game::PopupDialogCanvas::Instance();
  }

  // Plays the current level from the lobby to `result` and lets the end
  // screen open.
  void EndLevel(game::LevelResult result) {
    ASSERT_TRUE(RunUntil([&] { return gm().CurrentLevelManager() && gm().IsLobbyState; }));
    gm().StartCurrentLevel();
    Seconds(1);
    gm().CurrentLevelManager()->EndGame(result);
    Seconds(1);
  }
  int State() { return gm().GameStateController()->GetCurrentState(); }
  game::UiController& screens() { return *gm().GetUiController(); }

  platform::DesktopMediationSdk& sdk() { return rig::Desktop(boot).mediation(); }
  game::AdManager& ads() { return *game::AdManager::Instance(); }
  game::MaxMediationController& mediation() { return *ads().MaxMediation; }
  game::GameManager& gm() { return *game::GameManager::Instance(); }

  void Seconds(double s) { engine.RunFrames(static_cast<int>(s * 60 + 0.5)); }

  // Frames until `done` holds, at most `maxSeconds` of game time (work on a
  // worker thread waits with support::StepUntil instead).
  template <class F>
  bool RunUntil(F&& done, double maxSeconds = 120) {
    for (int i = 0; i < static_cast<int>(maxSeconds * 60) && !done(); ++i) engine.Frame();
    return done();
  }

  // The analytics service is up (events are written from now on).
  bool WaitForAnalytics() {
    return RunUntil([] {
      auto* gs = game::GameService::Instance();
      return gs && gs->FirebaseInitialized;
    });
  }
  // A rewarded video is loaded and no ad is on screen.
  bool WaitForRewarded() {
    return RunUntil([this] { return mediation().IsLoadRewardedAd() && !sdk().CurrentAd(); });
  }
  bool WaitForInterstitial() {
    return RunUntil([this] { return mediation().IsLoadInterstitial() && !sdk().CurrentAd(); });
  }
  bool WaitUntilNoAd() {
    return RunUntil([this] { return !sdk().CurrentAd(); });
  }

  // A press and release at the middle of a laid-out UI element, as a finger
  // would do it; the frame routes it.
  void Tap(eng::ui::RectTransform* rt) {
    runtime->ui().Layout();
    const glm::vec2 at = rt->ScreenBounds().center();
    eng::Input::InjectPointerDown(at);
    eng::Input::InjectPointerUp(at);
    engine.Frame();
  }

  // Analytics events as written to <data-dir>/analytics_events.jsonl.
  std::vector<nlohmann::json> Events() const {
    std::vector<nlohmann::json> r;
    for (const std::string& line : dataDir.Lines(platform::DesktopAnalytics::kEventsFile)) {
      nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
      if (!j.is_discarded() && j.value("kind", "") == "event") r.push_back(std::move(j));
    }
    return r;
  }
  std::vector<std::string> EventsStartingWith(const std::string& prefix) const {
    std::vector<std::string> r;
    for (const nlohmann::json& e : Events())
      if (e.value("name", "").starts_with(prefix)) r.push_back(e["name"]);
    return r;
  }
  // Placements of the "event_watch_video" events, in order.
  std::vector<std::string> WatchedPlacements() const {
    std::vector<std::string> r;
    for (const nlohmann::json& e : Events())
      if (e.value("name", "") == "event_watch_video") r.push_back(e["params"].value("watch_video", ""));
    return r;
  }

  // Off: the game starts as a screen opened by name does, with no loading
  // cover and no first app-open ad in front of what a test looks at.
  bool startupCover = false;
  game::AdOverlay* overlay = nullptr;
};

}  // namespace adstest
