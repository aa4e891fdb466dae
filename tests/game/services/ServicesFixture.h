#pragma once
// A running main scene with the desktop outside services, an in-memory
// preference store and a data directory of its own; events the analytics
// service wrote are read back from its file.
// The ads and analytics tests (the folders beside this file) share it.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "MemoryPrefs.h"
#include "TempDir.h"
#include "WorkerWait.h"
#include "engine/core/Engine.h"
#include "engine/data/PlayerPrefs.h"
#include "engine/data/PreferenceStore.h"
#include "game/services/ads/AdManager.h"
#include "game/services/ads/MaxMediationController.h"
#include "game/services/analytics/AnalyticsRevenueAds.h"
#include "game/services/analytics/AttributionStartup.h"
#include "game/services/analytics/GameService.h"
#include "game/services/analytics/OrvexRemoteConfig.h"
#include "platform/desktop/DesktopAnalytics.h"
#include "platform/desktop/DesktopAttribution.h"
#include "platform/desktop/DesktopMediationSdk.h"
#include "platform/desktop/DesktopNetworkReachability.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/desktop/DesktopRemoteConfig.h"

namespace game::testing {

class ServicesFixture : public ::testing::Test {
 protected:
  ServicesFixture() {
    engine.SetBuildList({{"Main", nullptr}});
    engine.LoadSceneImmediate(0);
    auto st = platform::LoadSettingsFile(platform::DefaultSettingsPath(SHOOTER_SOURCE_DIR "/assets"), settings);
    EXPECT_TRUE(st.ok) << st.error;
    // Quick and certain unless a test says otherwise.
    auto& m = settings.mediation;
    m.initDelaySeconds = 0.1;
    m.loadLatencySeconds = 0.1;
    m.fillRate = 1;
    m.displayFailureRate = 0;
    m.clickRate = 0;
    m.rewardedSeconds = 2;
    m.interstitialSeconds = 1;
    m.viewerPolicy = platform::ViewerPolicy::Interactive;
    settings.analytics.dependencyCheckSeconds = 0.1;
    settings.remoteConfig.source = "";
    settings.remoteConfig.fetchLatencySeconds = 0;
    settings.network.reachability = platform::ReachabilityMode::Online;
  }

  // Builds the services from `settings` (call after changing them).
  void StartPlatform() { plat = std::make_unique<platform::DesktopPlatform>(engine, settings, dataDir.path.string()); }

  // The analytics service object, started (dependency check passed).
  GameService* StartAnalytics() {
    if (!plat) StartPlatform();
    auto* go = engine.NewObject("GameService");
    auto* gs = go->AddComponent<GameService>();
    RunUntil([&] { return gs->firebaseReady != VerifyFirebase::Verifying; });
    engine.Frame();
    return gs;
  }

  // Facade and controller, wired, with the SDK started and its formats loaded.
  AdManager* StartAds(int typeAdsUse = TypeAdsMax::Inter | TypeAdsMax::Banner | TypeAdsMax::Reward,
                      bool waitForLoads = true) {
    if (!plat) StartPlatform();
    auto* go = engine.NewObject("Ads");
    auto* controller = go->AddComponent<MaxMediationController>();
    controller->TypeAdsUse = typeAdsUse;
    auto* ads = go->AddComponent<AdManager>();
    ads->MaxMediation = controller;
    controller->adsManager = ads;
    go->AddComponent<AttributionStartup>();
    ads->Init();
    if (waitForLoads) Seconds(0.5);
    return ads;
  }

  // Frames until the remote configuration has been fetched and activated or
  // has failed (the fetch runs on a worker thread); a failure when it never ends.
  void WaitForRemoteConfig() {
    support::StepUntil(
        [&] {
          GameService* gs = GameService::Instance();
          return gs && gs->IsLoadRemoteConfigSucces && !plat->remoteConfig().fetchInFlight();
        },
        [&] { engine.Frame(); }, "the remote configuration fetch");
    Seconds(0.1);  // activation
  }

  void Seconds(double s) { engine.RunFrames(static_cast<int>(s * 60 + 0.5)); }
  template <class F>
  void RunUntil(F&& done, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames && !done(); ++i) engine.Frame();
    ASSERT_TRUE(done());
  }

  // Analytics lines of kind "event", as written.
  std::vector<nlohmann::ordered_json> Events() const {
    std::vector<nlohmann::ordered_json> r;
    for (auto& l : dataDir.Lines(platform::DesktopAnalytics::kEventsFile)) {
      auto j = nlohmann::ordered_json::parse(l);
      if (j["kind"] == "event") r.push_back(j);
    }
    return r;
  }
  std::vector<std::string> EventNames() const {
    std::vector<std::string> r;
    for (auto& e : Events()) r.push_back(e["name"]);
    return r;
  }
  std::vector<std::string> MonetizeEvents() const {
    std::vector<std::string> r;
    for (auto& n : EventNames())
      if (n.starts_with("Monetize_")) r.push_back(n);
    return r;
  }

  eng::Engine engine;
  TempDir dataDir;
  platform::PlatformSettings settings;
  std::unique_ptr<platform::DesktopPlatform> plat;

 private:
  support::MemoryPrefs prefs_;
};

}  // namespace game::testing
