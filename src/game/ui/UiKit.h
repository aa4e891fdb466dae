#pragma once
// Building blocks for the screens built in code: the palette, the shared
// bold font, and small makers for panels, images, labels and buttons laid
// out on the portrait reference (1080 x 1920 canvas units).
//
// Objects are made active; a screen's root is made inactive while it is
// wired (MakeScreenRoot) and its builder finishes it with FinishScreen, so
// every component wakes with its fields set.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/gfx2d/Color.h"
#include "engine/gfx2d/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game::ui {

// The widest view the screens are laid out for (the portrait reference); a
// wider window shows the view at this shape with bars beside it.
inline constexpr float kWidestViewAspect = 1080.f / 1920.f;

namespace palette {
inline const eng::gfx::Color kDim = eng::gfx::Hex(0x0b1020, 0.72f);
inline const eng::gfx::Color kPanel = eng::gfx::Hex(0x27366b);
inline const eng::gfx::Color kGold = eng::gfx::Hex(0xffd23f);
inline const eng::gfx::Color kWhite = eng::gfx::Color(1.f);
inline const eng::gfx::Color kInk = eng::gfx::Hex(0x1b2440);
inline const eng::gfx::Color kRed = eng::gfx::Hex(0xff4d5a);
inline const eng::gfx::Color kGreen = eng::gfx::Hex(0x4cd964);
}  // namespace palette

// The bold game font (DejaVu Sans Bold), shared.
std::shared_ptr<eng::gfx::Font> BoldFont();

// A fixed-size node at `anchor` of the parent, `pos` from it.
eng::ui::RectTransform* Node(std::string name, eng::ui::RectTransform* parent, glm::vec2 anchor, glm::vec2 pos,
                             glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f});
// A node filling its parent.
eng::ui::RectTransform* Fill(std::string name, eng::ui::RectTransform* parent);

// An image of a named sprite (UiSprites) on the node; Sliced when the sprite
// has a border.
eng::ui::Image* AddImage(eng::ui::RectTransform* rt, std::string_view sprite, eng::gfx::Color tint = palette::kWhite,
                         bool raycast = false);
eng::ui::Image* ImageNode(std::string name, eng::ui::RectTransform* parent, std::string_view sprite, glm::vec2 anchor,
                          glm::vec2 pos, glm::vec2 size, eng::gfx::Color tint = palette::kWhite);
// A bold outlined label filling `parent` (or a box inside it).
eng::ui::Text* Label(std::string name, eng::ui::RectTransform* parent, std::string_view text, float size,
                     eng::gfx::Color color = palette::kWhite, glm::vec2 anchor = {0.5f, 0.5f}, glm::vec2 pos = {0, 0},
                     glm::vec2 box = {0, 0});
// A dim full-screen backdrop that catches taps (so nothing below reacts).
eng::ui::Image* Backdrop(eng::ui::RectTransform* parent, eng::gfx::Color color = palette::kDim);

// A rounded bold button of a named look ("btn_green", "btn_orange",
// "btn_blue", "btn_red", "btn_grey", or a round icon look) with an optional
// caption.
struct ButtonParts {
  eng::ui::RectTransform* rt = nullptr;
  eng::ui::Button* button = nullptr;
  eng::ui::Image* image = nullptr;
  eng::ui::Text* caption = nullptr;
};
ButtonParts MakeButton(std::string name, eng::ui::RectTransform* parent, std::string_view look, glm::vec2 anchor,
                       glm::vec2 pos, glm::vec2 size, std::string_view caption = {}, float captionSize = 64.f);

// The slowly turning glow behind a reward's icon (one turn in 6 s).
eng::ui::RectTransform* SpinningGlow(eng::ui::RectTransform* parent, glm::vec2 pos, glm::vec2 size);

// Scales `rt` up from 0.6 with a little overshoot, then runs `done`.
void PopIn(eng::ui::RectTransform* rt, std::function<void()> done = {});

// A screen root: stretched over the parent, inactive until FinishScreen.
eng::ui::RectTransform* MakeScreenRoot(std::string name, eng::ui::RectTransform* parent);
// Wakes every component of the screen (active once), then leaves it shown
// or hidden.
void FinishScreen(eng::ui::RectTransform* root, bool shown);

}  // namespace game::ui
