/*
 * Pushes hand-made SDL events into the queue and checks the AppEvents that PumpEvents makes of
 * them, in the order they were pushed. Mouse positions come out in the pixels they went in with,
 * while finger positions are fractions of the window and come out multiplied by kW and kH. Raw
 * finger ids such as 7001 become small pointer slots that are reused once a finger lifts.
 */
#include <SDL2/SDL.h>

#include "RenderFixture.h"

namespace rt {

namespace {
void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
// Motion and button data live in different members of the SDL_Event union, so the type decides
// which one is filled.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    e.button.button = button;
  }
  return e;
}
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
}  // namespace

TEST_F(RenderTest, PumpEventsTurnsMouseAndTouchIntoPointerEvents) {
  std::vector<AppEvent> ev;
  app.PumpEvents(ev);  // drain whatever the window produced on opening
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
  Push(Mouse(SDL_MOUSEMOTION, 15, 25));
  Push(Mouse(SDL_MOUSEMOTION, 1, 1, SDL_TOUCH_MOUSEID));  // a touch echoed as mouse: dropped
  Push(Mouse(SDL_MOUSEBUTTONUP, 15, 25));
  Push(Finger(SDL_FINGERDOWN, 7001, 0.5f, 0.25f));
  Push(Finger(SDL_FINGERDOWN, 42, 0.f, 1.f));
  Push(Finger(SDL_FINGERUP, 7001, 0.5f, 0.5f));
  Push(Finger(SDL_FINGERDOWN, 99, 0.1f, 0.1f));  // takes the freed slot
  // Escape yields two events, Key and then Back. With the echoed motion dropped, nine pushes still
  // give nine results.
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  Push(key);
  EXPECT_TRUE(app.PumpEvents(ev));

  using K = AppEvent::Kind;
  struct Want {
    K kind;
    int id;
    float x, y;
    bool pressed, touch;
  } want[] = {
      {K::PointerDown, 0, 10, 20, true, false},
      {K::PointerMove, 0, 15, 25, true, false},
      {K::PointerUp, 0, 15, 25, false, false},
      {K::PointerDown, 0, 0.5f * kW, 0.25f * kH, true, true},
      {K::PointerDown, 1, 0, 1.f * kH, true, true},
      {K::PointerUp, 0, 0.5f * kW, 0.5f * kH, false, true},
      {K::PointerDown, 0, 0.1f * kW, 0.1f * kH, true, true},
      {K::Key, 0, 0, 0, true, false},
      {K::Back, 0, 0, 0, false, false},
  };
  // Fatal on purpose: a longer ev would make the loop read past the end of want.
  ASSERT_EQ(ev.size(), std::size(want));
  for (size_t i = 0; i < ev.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ev[i].kind, want[i].kind);
    EXPECT_EQ(ev[i].pointerId, want[i].id);
    EXPECT_FLOAT_EQ(ev[i].x, want[i].x);
    EXPECT_FLOAT_EQ(ev[i].y, want[i].y);
    EXPECT_EQ(ev[i].pressed, want[i].pressed);
    EXPECT_EQ(ev[i].touch, want[i].touch);
  }
  EXPECT_EQ(ev[7].key, SDLK_ESCAPE);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  EXPECT_FALSE(app.PumpEvents(ev));
}

}  // namespace rt
