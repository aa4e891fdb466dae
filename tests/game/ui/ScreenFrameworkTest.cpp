// The screen base's show/close rules, the message dialog and the waiting
// cover.
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "game/ui/WaitingCanvas.h"

namespace uitest {
namespace {

class ScreenBase : public ScreensFixture {
 protected:
  // A bare screen under a parent with one sibling after it.
  game::UICanvas* NewScreen() {
    auto* parent = eng::NewObject("Parent");
    auto* s = eng::NewObject("Screen", &parent->transform())->AddComponent<game::UICanvas>();
    eng::NewObject("Sibling", &parent->transform());
    // Starts closed, so that the first Show(true) is a real transition and not a repeat that runs
    // nothing.
    s->gameObject()->SetActive(false);
    return s;
  }
};

// Open and close callbacks sit on two separate stacks. The first opening takes open2, and open1
// stays for the second one.
TEST_F(ScreenBase, EachRealTransitionConsumesOneCallbackLastPushedFirst) {
  game::UICanvas* s = NewScreen();
  std::vector<std::string> ran;
  s->SetActionOpen([&] { ran.push_back("open1"); });
  s->SetActionOpen([&] { ran.push_back("open2"); });
  s->SetActionClose([&] { ran.push_back("close1"); });
  // Were the null pushed, it would lie on top and the first opening would use it up in place of
  // open2.
  s->SetActionOpen(nullptr);  // ignored

  s->Show(true, true);
  EXPECT_EQ(ran, (std::vector<std::string>{"open2"}));
  EXPECT_TRUE(s->gameObject()->activeSelf());
  EXPECT_EQ(s->transform()->GetSiblingIndex(), 1) << "brought to the front";

  // Showing it again runs nothing, but it comes to the front again.
  eng::NewObject("Later", s->transform()->parent());
  // The screen moves from index 1 to 2, past the new sibling, although it was already open. Order
  // is refreshed on each showing, callbacks are not.
  s->Show(true, true);
  EXPECT_EQ(ran.size(), 1u);
  EXPECT_EQ(s->transform()->GetSiblingIndex(), 2);

  s->Show(false, true);
  s->Show(false, true);  // already closed: nothing
  EXPECT_EQ(ran, (std::vector<std::string>{"open2", "close1"}));
  EXPECT_FALSE(s->gameObject()->activeSelf());

  s->Show(true, true);
  EXPECT_EQ(ran.back(), "open1");
  EXPECT_TRUE(s->actionOpen().empty());
}

TEST_F(ScreenBase, ClosingAClosedScreenKeepsItsCloseCallback) {
  game::UICanvas* s = NewScreen();
  int closes = 0;
  s->SetActionClose([&] { ++closes; });
  // The screen was never opened, so going back is no transition and the callback waits for a real
  // close.
  s->OnBackPressed();
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(s->actionClose().size(), 1u);
}

TEST_F(ScreenBase, WhatBecomesOfTheObjectWhenItCloses) {
  struct Case {
    bool disable, destroy;
    bool destroyed;
  };
  // Disabling wins when both flags are set. With neither flag the object survives too, yet is
  // still made inactive.
  for (Case c : {Case{true, true, false}, Case{false, true, true}, Case{false, false, false}}) {
    game::UICanvas* s = NewScreen();
    s->isDisableWhenClosed = c.disable;
    s->isDestroyWhenClosed = c.destroy;
    s->Show(true, true);
    // The reference turns false once the object is destroyed, whereas `s` would dangle.
    eng::Ref<eng::GameObject> go = s->gameObject();
    s->Show(false, true);
    // Destruction is not immediate; a frame has to pass before the reference can be checked.
    Frames(1);
    EXPECT_EQ(!go, c.destroyed) << c.disable << c.destroy;
    if (go) {
      EXPECT_FALSE(go->activeSelf());
    }
  }
}

class Overlays : public ScreensFixture {};

TEST_F(Overlays, ASecondWaitReplacesTheFirstTimeOut) {
  game::WaitingCanvas* w = game::WaitingCanvas::Instance();
  ASSERT_NE(w, nullptr);
  int first = 0, second = 0;
  w->Show(
      "a", [&] { ++first; }, 1.f);
  Seconds(0.5f);
  w->Show(
      "b", [&] { ++second; }, 1.f);
  // 0.5 + 0.7 = 1.2 s after the first call, whose limit was 1 s. The second wait runs until 1.5 s,
  // so the cover is still up here and gone after the next half second.
  Seconds(0.7f);  // past the first time-out
  EXPECT_EQ(first, 0);
  EXPECT_TRUE(w->isShow());
  EXPECT_EQ(w->text->text, "b");
  Seconds(0.5f);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(w->isShow());
  EXPECT_FALSE(w->gameObject()->activeSelf());

  // Hidden before its time: the action never runs, even shown again later.
  w->Show(
      "c", [&] { ++first; }, 0.5f);
  w->Hide();
  w->Show("d", nullptr, 10.f);
  // Past the 0.5 s of "c" but well within the 10 s of "d", so an action left over from "c" would
  // show up here.
  Seconds(1.f);
  EXPECT_EQ(first, 0);
  EXPECT_TRUE(w->isShow());
}

TEST_F(Overlays, TheWaitCountsRealTimeWhileTheGameIsPaused) {
  game::WaitingCanvas* w = game::WaitingCanvas::Instance();
  int fired = 0;
  eng::Time::SetTimeScale(0.f);
  w->Show(
      "", [&] { ++fired; }, 0.5f);
  Seconds(0.6f);
  // The time scale is global, so it goes back to normal as soon as the wait is measured.
  eng::Time::SetTimeScale(1.f);
  EXPECT_EQ(fired, 1);
}

TEST_F(Overlays, TheDialogShowsTheLatestTextAndOneCloseHidesIt) {
  game::PopupDialogCanvas* d = game::PopupDialogCanvas::Instance();
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->isShow());
  d->Show("No Video!");
  // The second message overwrites the first and is not queued behind it, so a single close is
  // enough.
  d->Show("No Internet!");
  EXPECT_EQ(DialogText(), "No Internet!");
  Tap(d->btnClose.get());
  EXPECT_FALSE(d->isShow());
  EXPECT_FALSE(d->gameObject()->activeSelf());
}

}  // namespace
}  // namespace uitest
