#pragma once
// A window's events reaching the game: pointers (mapped into the portrait
// view, presses on the bars dropped), keys, and lifecycle events. Shared by
// the desktop window and the browser page.
#include <glm/glm.hpp>

namespace eng {
struct AppEvent;
}
namespace game {
class GameEntry;
}

namespace app {

// Delivers one event; `view` is the portrait view inside the drawable,
// `drawableHeight` the drawable's height. Resized events are the caller's.
void FeedWindowEvent(game::GameEntry& game, const eng::AppEvent& e, const glm::ivec4& view, int drawableHeight);

}  // namespace app
