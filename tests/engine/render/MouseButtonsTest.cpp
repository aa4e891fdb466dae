// Desktop mouse: the right button comes through as its own button (the game
// aims with it) and the wheel produces no pointer events.
#include <SDL2/SDL.h>

#include "RenderFixture.h"

namespace rt {

TEST_F(RenderTest, TheRightButtonIsReportedAsButtonOneAndTheWheelSendsNothing) {
  std::vector<AppEvent> ev;
  app.PumpEvents(ev);
  auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_RIGHT;
  down.button.x = 30;
  down.button.y = 40;
  push(down);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 3;
  push(wheel);
  SDL_Event up = down;
  up.type = SDL_MOUSEBUTTONUP;
  push(up);
  EXPECT_TRUE(app.PumpEvents(ev));
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].kind, AppEvent::Kind::PointerDown);
  EXPECT_EQ(ev[0].button, 1);
  EXPECT_FLOAT_EQ(ev[0].x, 30.f);
  EXPECT_EQ(ev[1].kind, AppEvent::Kind::PointerUp);
  EXPECT_EQ(ev[1].button, 1);
}

}  // namespace rt
