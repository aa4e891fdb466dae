// Every screen of the real game, as `--open` opens it, the lobby and play,
// laid out at three phone sizes in normal text, large text and left-handed
// play: no text or button reaches outside the safe area (under the status
// bar and notch) or under the banner, and no text or button of a screen
// overlaps another of the same screen. Checked on what the frame draws
// (UiSystem::CollectDrawn, the same list `--ui-dump` writes).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameRig.h"
#include "engine/ui/Button.h"
#include "game/data/ComfortSettings.h"
#include "game/services/ads/AdOverlay.h"
#include "game/ui/ScreenOpener.h"
#include "game/ui/UiDump.h"
#include "game/ui/UiMainLobby.h"
#include "platform/Platform.h"

namespace {

using Drawn = eng::ui::UiSystem::DrawnElement;

struct Size {
  int w, h;
};
enum class Mode { Normal, LargeText, LeftHanded };

struct Case {
  Size size;
  Mode mode;
  std::string screen;  // "lobby", "lobby-6" (level 6's), "play" or a name --open takes
};

std::string CaseName(const Case& c) {
  const char* mode = c.mode == Mode::Normal ? "Normal" : c.mode == Mode::LargeText ? "LargeText" : "LeftHanded";
  std::string screen = c.screen;
  std::replace(screen.begin(), screen.end(), '-', '_');
  return screen + "_" + std::to_string(c.size.w) + "x" + std::to_string(c.size.h) + "_" + mode;
}

void PrintTo(const Case& c, std::ostream* os) { *os << CaseName(c); }

bool Under(const eng::GameObject* go, const eng::GameObject* ancestor) {
  for (const eng::Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
    if (t->gameObject() == ancestor) return true;
  return false;
}

// Pixels two rects share along x and along y (0 when apart).
glm::vec2 Shared(const eng::gfx::RectF& a, const eng::gfx::RectF& b) {
  return {std::max(0.f, std::min(a.Right(), b.Right()) - std::max(a.x, b.x)),
          std::max(0.f, std::min(a.Bottom(), b.Bottom()) - std::max(a.y, b.y))};
}

class ScreenLayout : public ::testing::TestWithParam<Case>, public rig::GameRig {
 protected:
  void SetUp() override {
    rig::BootOptions o;
    o.startupCover = false;  // as --open starts
    o.settingsText = R"({"network": {"reachability": "online"}})";
    ASSERT_TRUE(BootGame(o));
    const Case& c = GetParam();
    runtime->ui().SetScreenSize({static_cast<float>(c.size.w), static_cast<float>(c.size.h)});
    // The notch of a tall phone, as the desktop app stands in for it.
    platform::PlatformServices s = platform::Platform::Services();
    s.safeAreaTop = c.size.h > 2 * c.size.w ? 108.f : 0.f;
    services_ = std::make_unique<platform::ScopedPlatformServices>(s);
    game::ComfortSettings comfort = game::ComfortSettings::Current();
    comfort.textSize = c.mode == Mode::LargeText ? game::TextSize::Large : game::TextSize::Normal;
    comfort.leftHanded = c.mode == Mode::LeftHanded;
    game::ComfortSettings::Set(comfort);
    ASSERT_TRUE(RunUntil([] {
      game::GameManager* live = game::GameManager::Instance();
      return live && live->IsLobbyState && live->CurrentLevelManager();
    }));
    Seconds(2);  // the banner is up
  }
  void TearDown() override {
    services_.reset();
    StopGame();
  }
  template <class F>
  bool RunUntil(F&& done, double seconds = 30) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) engine.Frame();
    return done();
  }
  game::UiController& ui() { return *game::GameManager::Instance()->GetUiController(); }

  // The faults of what is drawn now, one line each.
  std::vector<std::string> Faults(const std::string& what) {
    eng::ui::UiSystem& sys = runtime->ui();
    const std::vector<Drawn> drawn = sys.CollectDrawn();
    const glm::vec2 screen = sys.screenSize();
    const eng::ui::Rect s = sys.SafeArea();
    const eng::gfx::RectF safe{s.x, screen.y - s.yMax(), s.width, s.height};
    const game::AdOverlay* overlay = game::AdOverlay::Instance();
    const eng::GameObject* overlayRoot = overlay ? overlay->gameObject() : nullptr;
    eng::gfx::RectF banner{0, screen.y, screen.x, 0};
    if (overlay && overlay->BannerShown()) banner = {0, screen.y - s.y, screen.x, s.y};
    EXPECT_TRUE(!overlay || overlay->BannerShown()) << what << ": the banner should be up for this check";

    // A screen drawn with a backdrop over most of the screen (a pop-up's
    // dim) covers the screens drawn before it: what lies under it is
    // meant to be under it.
    std::vector<const eng::GameObject*> order;
    std::vector<const eng::GameObject*> covering;
    for (const Drawn& d : drawn) {
      const eng::GameObject* sc = d.screen.get();
      if (std::find(order.begin(), order.end(), sc) == order.end()) order.push_back(sc);
      if (d.rect.w * d.rect.h > 0.9f * safe.w * safe.h && !Under(d.object.get(), overlayRoot)) covering.push_back(sc);
    }
    auto rank = [&](const Drawn& d) { return std::find(order.begin(), order.end(), d.screen.get()) - order.begin(); };
    auto covers = [&](const eng::GameObject* sc) {
      return std::find(covering.begin(), covering.end(), sc) != covering.end();
    };

    std::vector<const Drawn*> checked;
    for (const Drawn& d : drawn) {
      if (d.kind == Drawn::Kind::Image || !d.object || Under(d.object.get(), overlayRoot)) continue;
      // A button as large as most of the screen is a backdrop (a tap
      // anywhere closes the pop-up), not a control beside the others.
      if (d.kind == Drawn::Kind::Button && d.rect.w * d.rect.h > 0.5f * safe.w * safe.h) continue;
      checked.push_back(&d);
    }
    constexpr float kSlack = 1.5f;  // pixels of rounding and outline
    std::vector<std::string> faults;
    auto label = [](const Drawn& d) {
      return (d.screen ? d.screen->name : std::string("?")) + "/" + d.object->name +
             (d.text.empty() ? std::string() : " \"" + d.text + "\"");
    };
    for (const Drawn* d : checked) {
      const eng::gfx::RectF& r = d->rect;
      if (r.x < safe.x - kSlack || r.y < safe.y - kSlack || r.Right() > safe.Right() + kSlack ||
          r.Bottom() > safe.Bottom() + kSlack + banner.h)
        faults.push_back(what + ": " + label(*d) + " outside the safe area");
      const glm::vec2 b = Shared(r, banner);
      if (b.x > kSlack && b.y > kSlack) faults.push_back(what + ": " + label(*d) + " under the banner");
    }
    // Inside a button: its texts lie on it, and an icon beside a text does
    // not run into it (a picture behind a whole text, a pill, is fine).
    auto buttonOf = [&](const Drawn& d) -> const Drawn* {
      for (const Drawn* b : checked)
        if (b->kind == Drawn::Kind::Button && b != &d && Under(d.object.get(), b->object.get())) return b;
      return nullptr;
    };
    auto contains = [](const eng::gfx::RectF& outer, const eng::gfx::RectF& inner) {
      return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack && inner.Right() <= outer.Right() + kSlack &&
             inner.Bottom() <= outer.Bottom() + kSlack;
    };
    for (const Drawn* t : checked) {
      if (t->kind != Drawn::Kind::Text) continue;
      const Drawn* b = buttonOf(*t);
      if (!b) continue;
      if (!contains(b->rect, t->rect)) faults.push_back(what + ": " + label(*t) + " outside its button");
      for (const Drawn& img : drawn) {
        if (img.kind != Drawn::Kind::Image || buttonOf(img) != b) continue;
        const glm::vec2 o = Shared(img.rect, t->rect);
        if (o.x > 2.f * kSlack && o.y > 2.f * kSlack && !contains(img.rect, t->rect) && !contains(t->rect, img.rect))
          faults.push_back(what + ": " + label(img) + " runs into " + label(*t));
      }
    }
    for (size_t i = 0; i < checked.size(); ++i)
      for (size_t j = i + 1; j < checked.size(); ++j) {
        const Drawn& a = *checked[i];
        const Drawn& b = *checked[j];
        if (a.screen != b.screen) {
          const Drawn& upper = rank(a) > rank(b) ? a : b;
          if (covers(upper.screen.get())) continue;  // a pop-up lies over the screen below on purpose
        }
        // A button's own label lies on it.
        if ((a.kind == Drawn::Kind::Button && Under(b.object.get(), a.object.get())) ||
            (b.kind == Drawn::Kind::Button && Under(a.object.get(), b.object.get())))
          continue;
        const glm::vec2 o = Shared(a.rect, b.rect);
        if (o.x > 2.f * kSlack && o.y > 2.f * kSlack)
          faults.push_back(what + ": " + label(a) + " overlaps " + label(b));
      }
    return faults;
  }

  std::unique_ptr<platform::ScopedPlatformServices> services_;
};

TEST_P(ScreenLayout, NothingLeavesTheSafeAreaGoesUnderTheBannerOrOverlaps) {
  const std::string& screen = GetParam().screen;
  if (screen == "lobby-6") {
    // The lobby of level 6, where the special-weapon button has joined it.
    game::GameManager* manager = game::GameManager::Instance();
    manager->GetDataLevel().level = 6;
    manager->GetDataLevel().displayLevel = 6;
    manager->LoadLevel();
    ASSERT_TRUE(RunUntil(
        [manager] { return manager->IsLobbyState && manager->CurrentLevelManager() && !manager->IsLevelLoading(); }));
    Seconds(1);
  } else if (screen == "play") {
    ui().UiMainLobby->OnClickBtnPlay();
    Seconds(2);
  } else if (screen != "lobby") {
    ASSERT_TRUE(game::OpenScreen(screen, ui()));
    Seconds(1.5);
  }
  for (const std::string& f : Faults(screen)) ADD_FAILURE() << f;
}

// The dump names every element it lists with its screen and a rect inside
// the screen, and gives the safe area and the banner as they are.
class ScreenDump : public ScreenLayout {};

TEST_P(ScreenDump, TheDumpListsWhatIsDrawn) {
  const nlohmann::ordered_json dump = game::UiDump(runtime->ui());
  const Case& c = GetParam();
  EXPECT_EQ(dump["size"][0].get<float>(), static_cast<float>(c.size.w));
  EXPECT_EQ(dump["size"][1].get<float>(), static_cast<float>(c.size.h));
  ASSERT_FALSE(dump["banner"].is_null());
  const float bannerTop = dump["banner"][1].get<float>();
  EXPECT_NEAR(bannerTop + dump["banner"][3].get<float>(), static_cast<float>(c.size.h), 0.5f);
  EXPECT_NEAR(dump["safe"][1].get<float>() + dump["safe"][3].get<float>(), bannerTop, 0.5f);
  bool sawLevelText = false;
  for (const auto& e : dump["elements"]) {
    ASSERT_TRUE(e.contains("screen") && e.contains("name") && e.contains("rect"));
    const std::string kind = e["kind"];
    EXPECT_TRUE(kind == "text" || kind == "button" || kind == "image") << kind;
    EXPECT_EQ(e.contains("text"), kind == "text");
    sawLevelText = sawLevelText || (kind == "text" && e["screen"] == "UiMainLobby" &&
                                    e["text"].get<std::string>().starts_with("LEVEL"));
  }
  EXPECT_TRUE(sawLevelText) << "the lobby's level title";
}

std::vector<Case> Cases() {
  std::vector<Case> out;
  for (Size s : {Size{720, 1280}, Size{1080, 2400}, Size{480, 854}})
    for (Mode m : {Mode::Normal, Mode::LargeText, Mode::LeftHanded}) {
      out.push_back({s, m, "lobby"});
      out.push_back({s, m, "play"});
      out.push_back({s, m, "lobby-6"});
      for (const game::OpenableScreen& o : game::OpenableScreens()) out.push_back({s, m, o.name});
    }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Phones, ScreenLayout, ::testing::ValuesIn(Cases()),
                         [](const auto& param) { return CaseName(param.param); });

// The lobby's dump at each size and mode.
std::vector<Case> LobbyCases() {
  std::vector<Case> out;
  for (const Case& c : Cases())
    if (c.screen == "lobby") out.push_back(c);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Phones, ScreenDump, ::testing::ValuesIn(LobbyCases()),
                         [](const auto& param) { return CaseName(param.param); });

}  // namespace
