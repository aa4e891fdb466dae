/*
 * Builds a whole demo screen under a canvas root handed in by the caller, painting its own
 * textures so that it needs no image files. Positions are in canvas units and fit a 1080 by 1920
 * canvas, with y pointing up. The texture, node and label helpers feed BuildWidgetSheet, which
 * returns pointers to the few widgets that tests probe. Nothing is laid out or drawn here: the
 * caller runs the layout, then sends a pointer press to the returned button and runs a frame
 * before it looks at pixels.
 */
#pragma once
// A sheet of every widget kind on one canvas, for looking at the UI as
// pixels: buttons in three states, radial and bar fills, a sliced frame,
// outlined and wrapped text, a rotated icon and a masked paged scroll view
// caught between two pages.
#include <memory>

#include "engine/gfx2d/Painter.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace uitest {

// Non-owning pointers into the built tree, null until BuildWidgetSheet fills them. They are good
// only as long as the objects under the root exist.
struct WidgetSheet {
  eng::ui::Button* pressed = nullptr;
  eng::ui::Image* ring = nullptr;  // radial fill 0.65
  eng::ui::Image* bar = nullptr;   // horizontal fill 0.6
  eng::ui::RectTransform* view = nullptr;
  eng::ui::RectTransform* content = nullptr;
};

inline std::shared_ptr<eng::gfx::Image> RoundedTexture(eng::gfx::Color c) {
  auto img = std::make_shared<eng::gfx::Image>(64, 64);
  eng::gfx::Painter p(*img);
  // The gradient ends at 75% of the colour. Scaling also cuts alpha to 0.75, so 0.25 is added back
  // to alpha alone and an opaque colour stays opaque while it darkens.
  p.FillRoundRect({1.f, 1.f, 62.f, 62.f}, 16.f,
                  eng::gfx::Paint::Linear({0, 0}, c, {0, 64}, c * 0.75f + glm::vec4(0, 0, 0, 0.25f)));
  p.StrokeRoundRect({1.f, 1.f, 62.f, 62.f}, 16.f, 3.f, eng::gfx::Color(1.f, 1.f, 1.f, 0.9f));
  return img;
}

// White, so the image colour alone sets the tint. The stroke is centred on radius 52 and 18 wide,
// so it covers radii 43 to 61 and stays inside the 64 pixel half-width. WidgetSheetTest derives
// its sample points from 52 / 128, so the two must change together.
inline std::shared_ptr<eng::gfx::Image> RingTexture() {
  auto img = std::make_shared<eng::gfx::Image>(128, 128);
  eng::gfx::Painter p(*img);
  p.StrokeCircle({64.f, 64.f}, 52.f, 18.f, eng::gfx::Color(1.f));
  return img;
}

inline eng::ui::RectTransform* Node(const char* name, eng::ui::RectTransform* parent, glm::vec2 anchor, glm::vec2 pos,
                                    glm::vec2 size) {
  eng::ui::RectTransform* rt = eng::ui::NewUiObject(name, parent);
  rt->Place(anchor, pos, size);
  return rt;
}

// With the default zero box the label stretches over its parent and `pos` is ignored; with a real
// box it is placed from the parent's centre.
inline eng::ui::Text* Label(eng::ui::RectTransform* parent, const char* s, float size, glm::vec2 pos = {0, 0},
                            glm::vec2 box = {0, 0}) {
  eng::ui::RectTransform* rt = eng::ui::NewUiObject("Label", parent);
  if (box == glm::vec2(0.f))
    rt->Stretch();
  else
    rt->Place({0.5f, 0.5f}, pos, box);
  auto* t = rt->gameObject()->AddComponent<eng::ui::Text>();
  t->text = s;
  t->fontSize = size;
  // Keeps the caption from being a pointer target, so a press at the centre of a button is meant
  // for the button beneath it.
  t->raycastTarget = false;
  return t;
}

inline WidgetSheet BuildWidgetSheet(eng::ui::RectTransform* root) {
  WidgetSheet w;
  // The background sits on the root itself, so it takes the canvas's size and needs no rect of its
  // own.
  auto bg = root->gameObject()->AddComponent<eng::ui::Image>();
  bg->color = eng::gfx::Hex(0x26324a);

  // The 20 pixel slice border is wider than the 1 pixel inset plus the 16 pixel corner radius, so
  // the round corners stay out of the stretched middle.
  auto blue = eng::ui::Sprite::Create(RoundedTexture(eng::gfx::Hex(0x3b82f6)), {}, glm::vec4(20.f));
  auto green = eng::ui::Sprite::Create(RoundedTexture(eng::gfx::Hex(0x22c55e)), {}, glm::vec4(20.f));
  auto ring = eng::ui::Sprite::Create(RingTexture());

  eng::ui::Text* title = Label(Node("Title", root, {0.5f, 1.f}, {0.f, -110.f}, {1000.f, 140.f}), "WIDGETS", 110.f);
  title->outline = true;
  title->outlineDistance = 5.f;
  title->color = eng::gfx::Hex(0xfacc15);

  // Buttons: normal, pressed, disabled.
  const char* names[3] = {"PLAY", "PRESSED", "OFF"};
  for (int i = 0; i < 3; ++i) {
    // Centres fall at x = -340, 0 and 340; a width of 300 leaves gaps of 40.
    auto* rt = Node("Button", root, {0.5f, 1.f}, {-340.f + i * 340.f, -320.f}, {300.f, 140.f});
    auto* img = rt->gameObject()->AddComponent<eng::ui::Image>();
    img->sprite = i == 0 ? green : blue;
    img->type = eng::ui::ImageType::Sliced;
    auto* b = rt->gameObject()->AddComponent<eng::ui::Button>();
    Label(rt, names[i], 50.f)->outline = true;
    // Only the handle is kept here. The button looks pressed once the caller injects a pointer
    // down at its centre and runs a frame.
    if (i == 1) w.pressed = b;
    if (i == 2) b->interactable = false;
  }

  // Radial fills at three amounts, each with its percentage.
  const float amounts[3] = {0.3f, 0.65f, 1.f};
  const char* pct[3] = {"30%", "65%", "100%"};
  for (int i = 0; i < 3; ++i) {
    // A faint full ring lies behind a same-sized coloured one, so the part that is not filled
    // still shows as a track.
    auto* back = Node("RingBack", root, {0.5f, 1.f}, {-340.f + i * 340.f, -590.f}, {260.f, 260.f});
    auto* bimg = back->gameObject()->AddComponent<eng::ui::Image>();
    bimg->sprite = ring;
    bimg->color = eng::gfx::Color(1.f, 1.f, 1.f, 0.15f);
    auto* front = Node("Ring", back, {0.5f, 0.5f}, {0.f, 0.f}, {260.f, 260.f});
    auto* img = front->gameObject()->AddComponent<eng::ui::Image>();
    img->sprite = ring;
    img->color = eng::gfx::Hex(0xf97316);
    img->type = eng::ui::ImageType::Filled;
    img->fillMethod = eng::ui::FillMethod::Radial360;
    img->fillOrigin = 2;  // from the top, clockwise
    // 0.65 gives 0.65 * 360 = 234 degrees from the top: three o'clock (90) is filled and nine
    // o'clock (270) is not, which the pixel test relies on.
    img->SetFillAmount(amounts[i]);
    Label(back, pct[i], 54.f);
    if (i == 1) w.ring = img;
  }

  // Progress bar in a sliced frame, with a wrapped caption.
  auto* frame = Node("Frame", root, {0.5f, 1.f}, {0.f, -830.f}, {960.f, 120.f});
  auto* fimg = frame->gameObject()->AddComponent<eng::ui::Image>();
  fimg->sprite = blue;
  fimg->type = eng::ui::ImageType::Sliced;
  fimg->color = eng::gfx::Color(0.5f, 0.5f, 0.6f, 1.f);
  auto* barRt = Node("Bar", frame, {0.5f, 0.5f}, {0.f, 0.f}, {900.f, 64.f});
  w.bar = barRt->gameObject()->AddComponent<eng::ui::Image>();
  w.bar->color = eng::gfx::Hex(0x84cc16);
  w.bar->type = eng::ui::ImageType::Filled;
  w.bar->fillMethod = eng::ui::FillMethod::Horizontal;
  // The fill covers 0.6 * 900 = 540 units from the left edge at -450, so it ends at x = 90, right
  // of the centred caption's middle. Tests sample a little above the centre line.
  w.bar->SetFillAmount(0.6f);
  Label(frame, "60 / 100", 44.f);
  Label(Node("Caption", root, {0.5f, 1.f}, {0.f, -990.f}, {960.f, 140.f}),
        "Wrapped text: a label wider than its box breaks its words onto the next line.", 46.f)
      ->alignment = eng::ui::TextAnchor::UpperLeft;

  // A rotated icon with a vertical fill.
  auto* icon = Node("Icon", root, {0.f, 1.f}, {170.f, -1200.f}, {160.f, 160.f});
  auto* iimg = icon->gameObject()->AddComponent<eng::ui::Image>();
  iimg->sprite = green;
  iimg->type = eng::ui::ImageType::Filled;
  iimg->fillMethod = eng::ui::FillMethod::Vertical;
  iimg->SetFillAmount(0.7f);
  icon->transform()->SetLocalEulerAngles({0.f, 0.f, -27.f});
  auto* faded = Node("Faded", root, {0.f, 1.f}, {400.f, -1200.f}, {220.f, 160.f});
  // The group's alpha covers the whole subtree, so the image and its label fade together without
  // changing their own colours.
  faded->gameObject()->AddComponent<eng::ui::CanvasGroup>()->alpha = 0.4f;
  auto* fadedImg = faded->gameObject()->AddComponent<eng::ui::Image>();
  fadedImg->sprite = blue;
  fadedImg->type = eng::ui::ImageType::Sliced;
  Label(faded, "40%", 50.f);
  Label(Node("Right", root, {1.f, 1.f}, {-230.f, -1200.f}, {400.f, 120.f}), "right aligned", 44.f)->alignment =
      eng::ui::TextAnchor::MiddleRight;

  // Paged scroll view, caught between its second and third pages.
  w.view = Node("View", root, {0.5f, 0.f}, {0.f, 360.f}, {900.f, 480.f});
  auto* vimg = w.view->gameObject()->AddComponent<eng::ui::Image>();
  vimg->color = eng::gfx::Color(0.f, 0.f, 0.f, 0.35f);
  // Clips the content, which is three times as wide as the view; without it the pages would spill
  // over the screen.
  w.view->gameObject()->AddComponent<eng::ui::RectMask>();
  w.content = eng::ui::NewUiObject("Content", w.view);
  // Anchored to the left edge and stretched vertically, so a sizeDelta.y of 0 means full height.
  // With the pivot on the left, anchoredPosition.x is the offset of the content's left edge. The
  // pages below use the same scheme.
  w.content->SetAnchors({0.f, 0.f}, {0.f, 1.f});
  w.content->pivot = {0.f, 0.5f};
  w.content->sizeDelta = {3 * 900.f, 0.f};
  auto* scroll = w.view->gameObject()->AddComponent<eng::ui::ScrollRect>();
  scroll->content = w.content;
  const eng::gfx::Color pageColours[3] = {eng::gfx::Hex(0xef4444), eng::gfx::Hex(0xa855f7), eng::gfx::Hex(0x14b8a6)};
  for (int p = 0; p < 3; ++p) {
    auto* page = eng::ui::NewUiObject("Page", w.content);
    page->SetAnchors({0.f, 0.f}, {0.f, 1.f});
    page->pivot = {0.f, 0.5f};
    page->anchoredPosition = {p * 900.f, 0.f};
    page->sizeDelta = {900.f, 0.f};
    for (int k = 0; k < 6; ++k) {
      // Three columns by two rows: k % 3 picks x and the integer division k / 3 picks y. For k = 4
      // that is x = 450, y = -350.
      auto* item = Node("Item", page, {0.f, 1.f}, {150.f + (k % 3) * 300.f, -120.f - (k / 3) * 230.f}, {260.f, 200.f});
      auto* img = item->gameObject()->AddComponent<eng::ui::Image>();
      img->sprite = blue;
      img->type = eng::ui::ImageType::Sliced;
      img->color = pageColours[p];
      item->gameObject()->AddComponent<eng::ui::Button>();
      // Page and item counted from one, so p = 1, k = 4 reads "2-5". Single digits only: both
      // loops must stay below ten.
      char txt[8] = {static_cast<char>('1' + p), '-', static_cast<char>('1' + k), 0};
      Label(item, txt, 60.f);
    }
  }
  // The view then shows content from 1270 to 2170: the last 530 units of page two, which ends at
  // 1800, and the first 370 of page three.
  w.content->anchoredPosition.x = -900.f - 370.f;
  // Page dots under the view.
  for (int p = 0; p < 3; ++p) {
    auto* dot = Node("Dot", root, {0.5f, 0.f}, {-60.f + p * 60.f, 80.f}, {36.f, 36.f});
    auto* img = dot->gameObject()->AddComponent<eng::ui::Image>();
    img->sprite = ring;
    // The middle dot is lit because page two still fills more of the view than page three.
    img->color = p == 1 ? eng::gfx::Color(1.f) : eng::gfx::Color(1.f, 1.f, 1.f, 0.35f);
  }
  return w;
}

}  // namespace uitest
