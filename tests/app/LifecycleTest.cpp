/*
 * Tests how app events turn into lifecycle changes, without a real window or phone. Text lists go
 * through ParseAppEvents, and AppEventScript then releases the changes as time passes. Window
 * events take the other route, through AppChangeOf into the engine's AppLifecycle, where the
 * resulting paused and focused state is checked.
 */
#include "Lifecycle.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/core/AppLifecycle.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderApp.h"

namespace {

using Kind = app::InjectedAppEvent::Kind;

TEST(AppEvents, ListsParseOrSayWhatIsWrong) {
  std::vector<app::InjectedAppEvent> events;
  std::string error;
  ASSERT_TRUE(app::ParseAppEvents("background@8,foreground@9.5,focus-out@12,focus-in@12", events, &error)) << error;
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[1].kind, Kind::Foreground);
  EXPECT_DOUBLE_EQ(events[1].seconds, 9.5);
  // focus-out and focus-in share the time 12: equal times are accepted and keep the order of the
  // list.
  EXPECT_EQ(events[3].kind, Kind::FocusIn);

  struct Bad {
    const char* text;
    const char* says;
  };
  // Each text has one fault, paired with a piece of the message it must cause. The last one steps
  // back from 5 to 4, which the parser rejects rather than sorts.
  for (const Bad& b : {Bad{"", "at least one"}, Bad{"sleep@3", "unknown event 'sleep'"},
                       Bad{"background", "needs @SECONDS"}, Bad{"background@-1", "needs @SECONDS"},
                       Bad{"background@2x", "needs @SECONDS"}, Bad{"background@5,foreground@4", "time order"}}) {
    SCOPED_TRACE(b.text);
    // Cleared so that the message matched below comes from this text and not from the one before.
    error.clear();
    EXPECT_FALSE(app::ParseAppEvents(b.text, events, &error));
    EXPECT_NE(error.find(b.says), std::string::npos) << error;
  }
}

// Window and OS events become the lifecycle's changes, and through it its
// state; other events are none of its business.
TEST(AppEvents, WindowEventsDriveTheLifecycle) {
  eng::Engine engine;
  eng::AppLifecycle& life = engine.lifecycle();
  using K = eng::AppEvent::Kind;
  // An event and the state expected right after it.
  struct Step {
    K kind;
    bool paused, focused;
  };
  // The steps share one lifecycle, so each row starts from the state the row above left and their
  // order matters. In the last two, going to the background also takes the focus and returning
  // restores it, with no focus event in between.
  for (const Step& s : {Step{K::FocusLost, false, false}, Step{K::Minimized, true, false},
                        Step{K::Restored, false, false}, Step{K::FocusGained, false, true},
                        Step{K::EnterBackground, true, false}, Step{K::EnterForeground, false, true}}) {
    eng::AppEvent e;
    e.kind = s.kind;
    const std::optional<eng::AppChange> change = app::AppChangeOf(e);
    ASSERT_TRUE(change.has_value()) << static_cast<int>(s.kind);
    life.Apply(*change);
    EXPECT_EQ(life.paused(), s.paused) << static_cast<int>(s.kind);
    EXPECT_EQ(life.focused(), s.focused) << static_cast<int>(s.kind);
  }
  for (K other : {K::Resized, K::PointerDown, K::Key, K::Back}) {
    eng::AppEvent e;
    e.kind = other;
    EXPECT_FALSE(app::AppChangeOf(e).has_value()) << static_cast<int>(other);
  }
}

// Injected events fall due at their times, each once, as a phone orders
// them: the focus goes before the pause and comes back after it.
TEST(AppEvents, InjectedEventsComeDueInOrder) {
  using C = eng::AppChange::Kind;
  using V = std::vector<eng::AppChange>;
  std::vector<app::InjectedAppEvent> events;
  ASSERT_TRUE(app::ParseAppEvents("background@0.5,foreground@1,focus-out@1,focus-in@2", events, nullptr));
  app::AppEventScript script(events);
  EXPECT_EQ(script.Due(0.49), V{});
  // An event is due at exactly its own time, and one "background" gives two changes.
  EXPECT_EQ(script.Due(0.5), (V{{C::Focus, false}, {C::Background, true}}));
  EXPECT_EQ(script.Due(0.9), V{});
  // The jump from 0.9 to 1.5 passes both events at 1: "foreground" gives the first two changes,
  // "focus-out" the third.
  EXPECT_EQ(script.Due(1.5), (V{{C::Background, false}, {C::Focus, true}, {C::Focus, false}}));
  EXPECT_EQ(script.Due(100), (V{{C::Focus, true}}));
  // The script has run out, so a later time repeats nothing.
  EXPECT_EQ(script.Due(200), V{});
}

}  // namespace
