// One way in for the outside services: the desktop set installs itself with
// the app's devices laid over its stand-ins, a test swaps one service for a
// fake and gets the previous set back, and the set leaves with its owner.
#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/core/Engine.h"
#include "platform/desktop/DesktopMediationSdk.h"
#include "platform/desktop/DesktopPlatform.h"

namespace {

using platform::Platform;

class CountingVibration : public platform::IVibration {
 public:
  void Vibrate(long) override { ++calls; }
  int calls = 0;
};

class NullOpener : public platform::IUrlOpener {
 public:
  bool OpenUrl(const std::string&) override { return true; }
};

// The first platform lives in an inner block, so its destructor runs before the null checks and
// before the second platform installs its own set.
TEST(PlatformServices, DesktopSetInstallsDevicesOverStandInsAndLeavesWithItsOwner) {
  eng::Engine engine;
  TempDir dir;
  {
    platform::DesktopPlatform plain(engine, {}, dir.path.string());
    EXPECT_EQ(Platform::Mediation(), &plain.mediation());
    EXPECT_EQ(Platform::Review(), &plain.review());
    EXPECT_EQ(Platform::Vibration(), &plain.vibration());
    EXPECT_EQ(Platform::UrlOpener(), nullptr) << "no opener: links are only logged";
  }
  EXPECT_EQ(Platform::Mediation(), nullptr);
  EXPECT_EQ(Platform::Vibration(), nullptr);

  // The service set holds plain pointers to these two, so they are declared before the platform
  // that uses them and are destroyed after it.
  CountingVibration rumble;
  NullOpener opener;
  platform::PlatformServices devices;
  devices.vibration = &rumble;
  devices.urlOpener = &opener;
  devices.opensMarketLinks = true;
  platform::DesktopPlatform windowed(engine, {}, dir.path.string(), devices);
  EXPECT_EQ(Platform::Vibration(), &rumble);
  EXPECT_EQ(Platform::UrlOpener(), &opener);
  EXPECT_TRUE(Platform::Services().opensMarketLinks);
  EXPECT_EQ(Platform::Review(), &windowed.review()) << "members the devices leave unset stay desktop";
}

TEST(PlatformServices, TheFactoryStartUpCallsBuildsTheDesktopSetWithTheDevicesOverIt) {
  eng::Engine engine;
  TempDir dir;
  CountingVibration rumble;
  platform::PlatformServices devices;
  devices.vibration = &rumble;
  platform::PlatformSettings settings;
  settings.app.applicationId = "com.example.factory";
  // Factory(devices) returns a callable, which is then called at once with the engine, the
  // settings and the data folder. The result is held through the base type, as start-up code would
  // hold it.
  std::unique_ptr<platform::PlatformBackend> backend =
      platform::DesktopPlatform::Factory(devices)(engine, settings, dir.path.string());
  // The concrete type is needed to reach mediation(). The assertion after the cast ends the test
  // before a null result could be dereferenced.
  auto* desktop = dynamic_cast<platform::DesktopPlatform*>(backend.get());
  ASSERT_NE(desktop, nullptr);
  const platform::PlatformServices s = backend->services();
  EXPECT_EQ(s.vibration, &rumble);
  EXPECT_EQ(s.mediation, &desktop->mediation());
  EXPECT_EQ(s.settings->app.applicationId, "com.example.factory");
  EXPECT_NE(s.http, nullptr) << "the promotion's downloads need the backend's HTTP client";
  EXPECT_NE(s.images, nullptr);
  EXPECT_NE(s.videos, nullptr);
  EXPECT_EQ(s.persistentDataPath, desktop->services().persistentDataPath);
  // An explicit reset runs the destructor inside the test, so its effect on the global set can be
  // checked. The pointers in s are not used after this.
  backend.reset();
  EXPECT_EQ(Platform::Mediation(), nullptr) << "the set leaves with its backend";
}

TEST(PlatformServices, AScopedSetPutsThePreviousSetBack) {
  eng::Engine engine;
  TempDir dir;
  platform::DesktopPlatform desktop(engine, {}, dir.path.string());
  CountingVibration fake;
  {
    // Starts from a copy of the installed set, so that changing one member leaves the others
    // pointing at the desktop services.
    platform::PlatformServices s = Platform::Services();
    s.vibration = &fake;
    // The guard's destructor restores the earlier set at the closing brace. The fake is declared
    // outside the block, so its count can still be read afterwards.
    platform::ScopedPlatformServices installed(s);
    Platform::Vibration()->Vibrate(30);
    EXPECT_EQ(Platform::Mediation(), &desktop.mediation()) << "the rest of the set is kept";
  }
  EXPECT_EQ(fake.calls, 1);
  EXPECT_EQ(Platform::Vibration(), &desktop.vibration());
}

}  // namespace
