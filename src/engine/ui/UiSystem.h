#pragma once
// The UI pass: lays out every canvas, builds the overlay draw list each
// frame, and routes pointer events to UI components.
//
// Layout and drawing walk each root canvas in sortOrder, every tree in
// sibling order (parents below children). Pointer presses hit the topmost
// raycast-target graphic under the pointer (reverse draw order), skipping
// disabled graphics, inactive objects, subtrees whose canvas groups block no
// raycasts or are invisible (alpha 0), and parts clipped away by a RectMask.
// See PointerHandlers.h for how events travel.
//
// Add it to the engine after the InputSystem it listens to and before the
// renderer, which draws drawList() over the 3D view.
#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/gfx2d/DrawList2D.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"

namespace eng::ui {

class Canvas;

class UiSystem final : public System {
 public:
  // Before the renderer (RenderApp attaches it at 1000), after input.
  static constexpr int kOrder = -100;

  // Listens to `input`'s pointer events (none: feed HandlePointer directly).
  explicit UiSystem(InputSystem* input = InputSystem::Current());
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // The last one created, for components that need the screen (canvases).
  static UiSystem* Current();

  // Window size in pixels (the app sets it on start and on resize).
  void SetScreenSize(glm::vec2 pixels) { screen_ = pixels; }
  glm::vec2 screenSize() const { return screen_; }

  // Pixels at each edge of the screen that canvases fitting the safe area
  // keep clear of (status bar and notch at the top, a banner's strip at
  // the bottom); negative values count as 0.
  struct Insets {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Insets&) const = default;
  };
  void SetSafeInsets(const Insets& insets) { insets_ = insets; }
  const Insets& safeInsets() const { return insets_; }
  // The screen less the insets, in pixels with y up (never less than empty).
  Rect SafeArea() const;

  // Pixels a pointer must move from its press before a drag begins.
  float dragThreshold = 10.f;

  // Computes every rect and the list of pointer targets.
  void Layout();
  // Layout, then fills drawList() (reusing its storage).
  const gfx::DrawList2D& Build();
  const gfx::DrawList2D& drawList() const { return list_; }

  // The topmost pointer target at a screen point (y up), or null. Uses the
  // last layout.
  GameObject* Raycast(glm::vec2 screenPoint) const;

  // Routes one pointer event (the input system's listener calls this).
  void HandlePointer(const PointerEvent& e);

  void OnRender() override {
    if (buildDrawList) Build();
  }
  // Headless runs have nothing to draw the list with: their frames do not
  // walk the tree at all. It is laid out when something needs the layout: a
  // pointer press or release (routing lays out first), or a caller of
  // Layout() (the bot before it aims a tap). Screen geometry, button states
  // set by canvas groups and Raycast then come from that pass.
  bool buildDrawList = true;
  // Layout passes so far (each one walks every active UI object).
  uint64_t layoutPasses() const { return pass_; }

  // Canvas units to pixels for a canvas (ScaleFor at the current screen,
  // or at its safe area when it fits one).
  float ScaleOf(const Canvas& c) const;

  // What a frame draws, element by element: for each graphic with something
  // on screen, its object, the object right below its root canvas (the
  // screen it belongs to), its kind, the bounds of what it drew (window
  // pixels, y down, clipped by its masks) and, for text, the text.
  struct DrawnElement {
    enum class Kind { Text, Button, Image };
    Ref<GameObject> object;
    Ref<GameObject> screen;
    Kind kind = Kind::Image;
    gfx::RectF rect;
    std::string text;
  };
  // Lays out and draws the list now, collecting the drawn elements.
  std::vector<DrawnElement> CollectDrawn();

 private:
  struct Frame;
  struct PointerState {
    bool down = false;
    PointerEventData data;
    Ref<GameObject> clickHandler;  // click handler under the press
  };

  void Walk(bool emit);
  void Visit(RectTransform& rt, const Frame& parent, bool emit);
  void NoteDrawn(RectTransform& rt, Graphic& g, size_t firstQuad);
  void Down(PointerState& st, const PointerEvent& e);
  void Move(PointerState& st, const PointerEvent& e);
  void Up(PointerState& st, const PointerEvent& e, bool cancelled);

  InputSystem* input_ = nullptr;
  ListenerId inputListener_ = 0;
  glm::vec2 screen_{1080.f, 1920.f};
  Insets insets_;
  std::vector<DrawnElement>* drawn_ = nullptr;  // set while CollectDrawn walks
  GameObject* walkScreen_ = nullptr;            // the object below the root canvas being walked
  uint64_t pass_ = 0;
  gfx::DrawList2D list_;
  std::vector<Canvas*> roots_;
  std::vector<Ref<RectTransform>> targets_;  // raycast targets in draw order
  std::vector<gfx::GlyphQuad> glyphs_;
  std::array<PointerState, InputSystem::kMaxPointers> pointers_{};
};

// Registers every UI component type with eng::ComponentRegistry (for
// objects built from data). Call once at start-up.
void RegisterUiComponents();

}  // namespace eng::ui
