/*
 * Routes pointer and key events into the game's input and passes other kinds to DeliverAppEvent,
 * which ignores those that are not about focus or pause.
 */
#include "WindowEvents.h"

#include "Lifecycle.h"
#include "engine/input/Input.h"
#include "engine/render/RenderApp.h"
#include "engine/render/ViewFit.h"
#include "game/entry/GameEntry.h"

namespace app {
namespace {

eng::PointerPhase PhaseOf(eng::AppEvent::Kind k) {
  switch (k) {
    case eng::AppEvent::Kind::PointerDown: return eng::PointerPhase::Down;
    case eng::AppEvent::Kind::PointerUp: return eng::PointerPhase::Up;
    default: return eng::PointerPhase::Move;
  }
}

}  // namespace

void FeedWindowEvent(game::GameEntry& game, const eng::AppEvent& e, const glm::ivec4& view, int drawableHeight) {
  switch (e.kind) {
    case eng::AppEvent::Kind::PointerDown:
    case eng::AppEvent::Kind::PointerUp:
    case eng::AppEvent::Kind::PointerMove: {
      // A touch has no hover, so its moves count only while pressed; mouse moves pass without a
      // button.
      if (e.kind == eng::AppEvent::Kind::PointerMove && !e.pressed && e.touch) break;
      const glm::vec2 p = eng::WindowToView({e.x, e.y}, view, drawableHeight);
      // Only presses are tested: a drag that began in the view must still get its release when it
      // ends on a bar.
      if (e.kind == eng::AppEvent::Kind::PointerDown && !eng::InsideView(p, view)) break;  // a press on a bar
      // view is x, y, width, height, so view.w is the height.
      game.input().Feed(eng::PointerEvent::FromWindow(PhaseOf(e.kind), e.pointerId, p, static_cast<float>(view.w),
                                                      e.touch, e.button));
      break;
    }
    case eng::AppEvent::Kind::Key: game.input().Feed(eng::KeyEvent{e.key, e.pressed}); break;
    case eng::AppEvent::Kind::Resized: break;
    default: DeliverAppEvent(game, e); break;
  }
}

}  // namespace app
