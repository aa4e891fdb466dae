#pragma once
// What one frame's interface shows, element by element, as one JSON object
// (`shooter --ui-dump FILE`), for layout checks without looking at pixels:
//   {"size":[w,h], "safe":[x,y,w,h], "banner":[x,y,w,h] or null,
//    "elements":[{"screen":"UiWin", "name":"BtnCollect", "kind":"button",
//                 "rect":[x,y,w,h], "text":"COLLECT 120"}, ...]}
// Screen pixels, y down, origin at the top left. "screen" is the screen (or
// pop-up) the element belongs to; "kind" is "text", "button" (the graphic
// a button shows) or "image"; "text" is there for text only. The banner is
// the ad overlay's strip while it is drawn.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/ui/UiSystem.h"

namespace game {

// Lays out and walks the interface now.
nlohmann::ordered_json UiDump(eng::ui::UiSystem& ui);
// Writes UiDump to `path`; false with a reason when it cannot.
bool WriteUiDump(eng::ui::UiSystem& ui, const std::string& path, std::string* error);

}  // namespace game
