#include "game/ui/LoadingCover.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "game/services/ads/LoadingStartManager.h"
#include "game/ui/UiKit.h"

namespace game {

LoadingStartManager* BuildLoadingCover(bool showCover) {
  using namespace game::ui;
  // The manager's own object stays active for the whole run: it is the
  // foreground trigger long after the cover has gone.
  auto* manager = eng::NewObject("LoadingStartManager")->AddComponent<LoadingStartManager>();
  manager->showCover = showCover;

  eng::ui::RectTransform* root = eng::ui::NewUiObject("LoadingCover");
  auto* canvas = root->gameObject()->AddComponent<eng::ui::Canvas>();
  canvas->sortOrder = kLoadingCoverSortOrder;
  canvas->referenceResolution = {1080.f, 1920.f};
  canvas->matchWidthOrHeight = 0.f;
  manager->group = root->gameObject()->AddComponent<eng::ui::CanvasGroup>();

  // Night sky; the full-screen image also takes every touch, so nothing
  // below reacts while the game is starting.
  eng::ui::RectTransform* sky = Fill("Sky", root);
  AddImage(sky, {}, eng::gfx::Hex(0x0f1733), true);
  eng::ui::RectTransform* glow = Node("Glow", sky, {0.5f, 0.f}, {0, 700}, {1400, 1400});
  AddImage(glow, "glow", eng::gfx::Hex(0x3656c9, 0.55f));

  // A skyline of blocks along the bottom, lit windows here and there.
  const float widths[] = {150, 110, 190, 130, 170, 120, 160, 140};
  const float heights[] = {420, 300, 560, 360, 480, 260, 520, 340};
  float x = 0;
  for (int i = 0; x < 1080.f; ++i) {
    const float w = widths[i % 8], h = heights[i % 8];
    eng::ui::RectTransform* b = Node("Block", sky, {0.f, 0.f}, {x + w * 0.5f, h * 0.5f}, {w, h});
    AddImage(b, {}, eng::gfx::Hex(i % 2 ? 0x1a2450 : 0x141d42));
    for (int row = 0; row < static_cast<int>(h / 70.f) - 1; ++row)
      for (int col = 0; col < static_cast<int>(w / 50.f); ++col)
        if ((row * 7 + col * 3 + i) % 5 == 0)
          ImageNode("Window", b, {}, {0.f, 1.f}, {30.f + col * 50.f, -50.f - row * 70.f}, {22, 30},
                    eng::gfx::Hex(0xffd23f, 0.8f));
    x += w;
  }

  Label("Title", sky, "MONSTER", 150, palette::kGold, {0.5f, 0.5f}, {0, 420}, {1000, 180});
  Label("Title2", sky, "SHOOTER", 150, palette::kWhite, {0.5f, 0.5f}, {0, 250}, {1000, 180});
  // A rifle scope's reticle: the ring, four hairs and a red dot.
  eng::ui::Image* scope =
      ImageNode("Scope", sky, "ring", {0.5f, 0.5f}, {0, -20}, {260, 260}, eng::gfx::Color(1.f, 1.f, 1.f, 0.85f));
  eng::ui::RectTransform* reticle = scope->rectTransform();
  const glm::vec2 hairs[4][2] = {{{0, 75}, {10, 80}}, {{0, -75}, {10, 80}}, {{75, 0}, {80, 10}}, {{-75, 0}, {80, 10}}};
  for (const auto& h : hairs)
    ImageNode("Hair", reticle, {}, {0.5f, 0.5f}, h[0], h[1], eng::gfx::Color(1.f, 1.f, 1.f, 0.85f));
  ImageNode("Dot", reticle, "ring", {0.5f, 0.5f}, {0, 0}, {26, 26}, palette::kRed);

  eng::ui::RectTransform* bar = Node("LoadingBar", sky, {0.5f, 0.5f}, {0, -330}, {760, 64});
  AddImage(bar, "bar_bg");
  eng::ui::RectTransform* fillRt = Node("Fill", bar, {0.5f, 0.5f}, {0, 0}, {744, 48});
  eng::ui::Image* fill = AddImage(fillRt, "bar_fill");
  fill->type = eng::ui::ImageType::Filled;
  fill->fillMethod = eng::ui::FillMethod::Horizontal;
  fill->fillOrigin = 0;
  fill->preserveAspect = false;
  fill->SetFillAmount(0.f);
  manager->imgLoading = fill;
  Label("Caption", sky, "LOADING...", 54, palette::kWhite, {0.5f, 0.5f}, {0, -420}, {760, 80});

  if (!showCover) root->gameObject()->SetActive(false);
  return manager;
}

}  // namespace game
