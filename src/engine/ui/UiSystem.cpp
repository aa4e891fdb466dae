/*
 * Walks the enabled root canvases to place UI nodes on screen, and routes pointer events to the
 * objects under them. Layout() and Build() share Walk, which calls Visit down each tree; a Frame
 * carries the transform, alpha and clip from parent to child, and results are stored on the
 * RectTransforms. The walk fills the draw list when asked to emit, and the hit targets either way.
 * Down and Up lay out again before Raycast reads those targets, and a PointerState per pointer
 * remembers the press, click and drag objects between events.
 */
#include "engine/ui/UiSystem.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/TweenAnimation.h"

namespace eng::ui {

namespace detail {
// Defined beside RectTransform, whose laidOut() compares it with the node's own stamp.
extern uint64_t g_layoutPass;
}

namespace {
UiSystem* g_ui = nullptr;

// glm matrices are stored by column, so m[2] holds the translation.
glm::mat3 Translate(glm::vec2 t) {
  glm::mat3 m(1.f);
  m[2] = glm::vec3(t, 1.f);
  return m;
}

// Rotation (cos, sin) and scale in one matrix.
glm::mat3 RotateScale(float c, float s, glm::vec2 scale) {
  // Column 0 is where the x axis goes and column 1 the y axis. Scale acts first, along the
  // object's own axes, then the rotation.
  glm::mat3 m(1.f);
  m[0] = glm::vec3(c * scale.x, s * scale.x, 0.f);
  m[1] = glm::vec3(-s * scale.y, c * scale.y, 0.f);
  return m;
}

Rect Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  // Disjoint inputs give zero width or height instead of a negative one: 0..10 against 20..30
  // yields x 20, width 0.
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

Rect Bounds(const glm::mat3& m, const Rect& r) {
  const glm::vec2 c[4] = {
      glm::vec2(m * glm::vec3(r.xMin(), r.yMin(), 1.f)), glm::vec2(m * glm::vec3(r.xMin(), r.yMax(), 1.f)),
      glm::vec2(m * glm::vec3(r.xMax(), r.yMax(), 1.f)), glm::vec2(m * glm::vec3(r.xMax(), r.yMin(), 1.f))};
  glm::vec2 lo = c[0], hi = c[0];
  for (auto& p : c) lo = glm::min(lo, p), hi = glm::max(hi, p);
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool HasCanvasAbove(const Canvas& c) {
  // Starts at the parent, so the canvas itself does not count.
  for (const Transform* t = c.transform()->parent(); t; t = t->parent())
    if (t->gameObject()->GetComponent<Canvas>()) return true;
  return false;
}

// ---- event delivery ----

// Whether component `c` takes events of interface I (a PointerEvents with no
// listener for that kind does not).
template <class I>
I* Handler(Component* c) {
  if (c->Killed() || !c->isActiveAndEnabled()) return nullptr;
  I* h = dynamic_cast<I*>(c);
  if (!h) return nullptr;
  if (auto* pe = dynamic_cast<PointerEvents*>(c)) {
    const Event<PointerEventData&>* ev = nullptr;
    if constexpr (std::is_same_v<I, IPointerDownHandler>) ev = &pe->onPointerDown;
    if constexpr (std::is_same_v<I, IPointerUpHandler>) ev = &pe->onPointerUp;
    if constexpr (std::is_same_v<I, IPointerClickHandler>) ev = &pe->onPointerClick;
    if constexpr (std::is_same_v<I, IBeginDragHandler>) ev = &pe->onBeginDrag;
    if constexpr (std::is_same_v<I, IDragHandler>) ev = &pe->onDrag;
    if constexpr (std::is_same_v<I, IEndDragHandler>) ev = &pe->onEndDrag;
    // Refusing here lets the ancestor search go on. An item with just a click listener inside a
    // ScrollRect thus leaves drags to the ScrollRect.
    if (ev && ev->Empty()) return nullptr;
  }
  return h;
}

template <class I>
bool Handles(const GameObject& go) {
  for (auto& c : go.components())
    if (Handler<I>(c.get())) return true;
  return false;
}

// The object itself or its nearest ancestor that handles I.
template <class I>
GameObject* FindHandlerObject(GameObject* go) {
  for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
    if (Handles<I>(*t->gameObject())) return t->gameObject();
  return nullptr;
}

// Calls every handler of I on `go`. Handlers may add components or destroy
// things: the list is re-read each step and the object re-checked.
template <class I, class Fn>
void Execute(const Ref<GameObject>& target, Fn&& call) {
  for (size_t i = 0;; ++i) {
    GameObject* go = target.get();
    if (!go || i >= go->components().size()) return;
    // Handler checks the component again at its turn, so one that an earlier handler disabled is
    // skipped.
    if (I* h = Handler<I>(go->components()[i].get())) call(*h);
  }
}
}  // namespace

// What a node hands to its children. Visit works on a copy, so changes made for one branch do not
// leak into its siblings.
struct UiSystem::Frame {
  glm::mat3 toScreen{1.f};  // parent local -> screen pixels (y up)
  Rect rect;                // parent's local rect
  float alpha = 1.f;
  bool interactable = true;
  bool blocks = true;
  bool clipped = false;
  Rect clip;
  float pixelScale = 1.f;
};

UiSystem::UiSystem(InputSystem* input) : input_(input) {
  list_.Reserve(1024);
  targets_.reserve(256);
  glyphs_.reserve(256);
  roots_.reserve(16);
  // The listener captures this, so the destructor has to remove it. With a null input no pointer
  // events arrive, but layout and drawing still work.
  if (input_) inputListener_ = input_->pointerEvent().Add([this](const PointerEvent& e) { HandlePointer(e); });
  g_ui = this;
}

UiSystem::~UiSystem() {
  // The input system may be gone already (it is usually destroyed last).
  if (input_ && InputSystem::Current() == input_) input_->pointerEvent().Remove(inputListener_);
  // A newer instance may have taken over as current; it must stay registered.
  if (g_ui == this) g_ui = nullptr;
}

UiSystem* UiSystem::Current() { return g_ui; }

// Negative insets count as zero. The y axis points up, so the origin uses the bottom inset: a 1000
// x 2000 screen with top 100 and bottom 50 gives y 50 and height 1850.
Rect UiSystem::SafeArea() const {
  const float l = std::max(0.f, insets_.left), r = std::max(0.f, insets_.right);
  const float t = std::max(0.f, insets_.top), b = std::max(0.f, insets_.bottom);
  return {std::min(l, screen_.x), std::min(b, screen_.y), std::max(0.f, screen_.x - l - r),
          std::max(0.f, screen_.y - t - b)};
}

// Scales against the area the canvas will cover, so a safe-area canvas fits its reference
// resolution into the reduced size.
float UiSystem::ScaleOf(const Canvas& c) const { return c.ScaleFor(c.fitsSafeArea ? SafeArea().size() : screen_); }

// Runs a full emitting walk, which also replaces the contents of the draw list. drawn_ points at a
// local vector and must be cleared before returning.
std::vector<UiSystem::DrawnElement> UiSystem::CollectDrawn() {
  std::vector<DrawnElement> out;
  drawn_ = &out;
  Walk(true);
  drawn_ = nullptr;
  return out;
}

void UiSystem::NoteDrawn(RectTransform& rt, Graphic& g, size_t firstQuad) {
  const auto& quads = list_.quads();
  // The graphic added no quads, so there are no bounds to report.
  if (quads.size() <= firstQuad) return;
  glm::vec2 lo(1e30f), hi(-1e30f);
  for (size_t i = firstQuad; i < quads.size(); ++i)
    for (const glm::vec2& p : quads[i].corners) lo = glm::min(lo, p), hi = glm::max(hi, p);
  if (rt.clipped_) {
    // Quads are in window space with y down while the clip has y up, so the edges swap. With a
    // screen height of 1000, a clip from 200 to 700 becomes top 300, bottom 800.
    const float top = screen_.y - rt.clip_.yMax(), bottom = screen_.y - rt.clip_.yMin();
    lo = glm::max(lo, glm::vec2(rt.clip_.xMin(), top));
    hi = glm::min(hi, glm::vec2(rt.clip_.xMax(), bottom));
  }
  if (hi.x <= lo.x || hi.y <= lo.y) return;  // clipped away
  DrawnElement e;
  e.object = rt.gameObject();
  // No screen is set while the root canvas draws its own graphic, so that element names itself.
  e.screen = walkScreen_ ? walkScreen_ : rt.gameObject();
  e.rect = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  // Text is tested first, so a label that is also a button's target is reported as Text.
  if (auto* text = dynamic_cast<Text*>(&g)) {
    e.kind = DrawnElement::Kind::Text;
    e.text = text->text;
  } else if (rt.button_ && (!rt.button_->targetGraphic || rt.button_->targetGraphic.get() == &g)) {
    e.kind = DrawnElement::Kind::Button;
  }
  drawn_->push_back(std::move(e));
}

void UiSystem::Layout() { Walk(false); }

// The reference is to the system's own list, which the next Build or CollectDrawn overwrites.
const gfx::DrawList2D& UiSystem::Build() {
  Walk(true);
  return list_;
}

void UiSystem::Walk(bool emit) {
  // A new number outdates the stored geometry of nodes this walk does not reach, such as those
  // just deactivated.
  detail::g_layoutPass = ++pass_;
  targets_.clear();
  if (emit) list_.Clear();

  // Root canvases by sort order; equal orders keep their enabling order.
  roots_.clear();
  for (Canvas* c : Canvas::Enabled()) {
    if (!c->isActiveAndEnabled() || HasCanvasAbove(*c)) continue;
    roots_.push_back(c);
    // Moves the new canvas forward past larger orders and stops at an equal one. Adding order 0 to
    // 0, 5 gives 0, 0, 5 with the newcomer second.
    for (size_t i = roots_.size() - 1; i > 0 && roots_[i - 1]->sortOrder > roots_[i]->sortOrder; --i)
      std::swap(roots_[i - 1], roots_[i]);
  }

  for (Canvas* c : roots_) {
    RectTransform* rt = c->GetComponent<RectTransform>();
    if (!rt) continue;
    const float scale = ScaleOf(*c);
    c->scaleFactor_ = scale;
    const Rect area = c->fitsSafeArea ? SafeArea() : Rect{0.f, 0.f, screen_.x, screen_.y};
    Frame f;
    glm::mat3 s(1.f);
    s[0][0] = s[1][1] = scale;
    // Scales canvas units to pixels first, then moves to the area's corner.
    f.toScreen = Translate(area.min()) * s;
    // The root rectangle is in canvas units: 1080 pixels at scale 0.5 are 2160 units wide.
    f.rect = {0.f, 0.f, area.width / scale, area.height / scale};
    f.pixelScale = scale;
    walkScreen_ = nullptr;
    Visit(*rt, f, emit);
  }
}

// Works from parent to child: geometry, groups, tint, own graphic, mask, grid, then children. The
// graphic comes before the children so they draw above it and are hit first.
void UiSystem::Visit(RectTransform& rt, const Frame& parent, bool emit) {
  GameObject* go = rt.gameObject();
  Transform& t = go->transform();

  glm::vec2 pivotPos;
  Rect r;
  if (rt.canvas_ && !HasCanvasAbove(*rt.canvas_)) {
    // A root canvas covers the screen whatever its anchors say.
    const glm::vec2 size = parent.rect.size();
    // Walk starts the root frame at (0, 0), so the pivot's fraction of the size is already its
    // position.
    pivotPos = rt.pivot * size;
    r = {-rt.pivot.x * size.x, -rt.pivot.y * size.y, size.x, size.y};
  } else {
    r = rt.ComputeRect(parent.rect, &pivotPos);
  }

  Button* button = rt.button_;
  glm::vec2 scale(t.localScale());
  // Applied to a local copy, so the object's localScale stays untouched; the children shrink or
  // grow along with it through the frame.
  if (button && button->pressed_ && button->IsInteractable()) scale *= button->pressedScale;
  // The rotation's effect in the screen plane: where the x axis goes.
  const glm::vec3 ax = t.localRotation() * glm::vec3(1.f, 0.f, 0.f);
  const float len = std::hypot(ax.x, ax.y);
  // Dividing by the length keeps the direction and drops any foreshortening. A quarter turn about
  // z gives c 0, s 1; a 60 degree tilt about y gives the axis (0.5, 0), hence c 1, s 0. An axis
  // pointing straight along z has no direction here and counts as unrotated.
  const float c = len > 1e-6f ? ax.x / len : 1.f, s = len > 1e-6f ? ax.y / len : 0.f;

  Frame f = parent;
  // Read from right to left: scale and rotate about the pivot, move the pivot to its place in the
  // parent, then apply the parent's mapping.
  f.toScreen = parent.toScreen * Translate(pivotPos) * RotateScale(c, s, scale);
  f.rect = r;
  // The geometric mean of both axes, as one number has to stand for them: scales of 2 and 0.5 give
  // 1.
  f.pixelScale = parent.pixelScale * std::sqrt(std::fabs(scale.x * scale.y));

  rt.rect_ = r;
  rt.toScreen_ = f.toScreen;
  const float det = glm::determinant(f.toScreen);
  rt.fromScreen_ = std::fabs(det) > 1e-12f ? glm::inverse(f.toScreen) : glm::mat3(0.f);
  rt.layoutPass_ = pass_;

  if (CanvasGroup* g = rt.group_) {
    // Such a group starts afresh instead of combining: alpha 0.5 under a parent's 0.5 gives 0.5
    // here, but 0.25 in the branch below.
    if (g->ignoreParentGroups) {
      f.alpha = g->alpha;
      f.interactable = g->interactable;
      f.blocks = g->blocksRaycasts;
    } else {
      f.alpha *= g->alpha;
      f.interactable = f.interactable && g->interactable;
      f.blocks = f.blocks && g->blocksRaycasts;
    }
  }
  rt.alpha_ = f.alpha;
  // Takes the parent's clip, not the node's own mask, which is added to the frame further down. A
  // mask therefore does not clip the graphic on its own object.
  rt.clipped_ = parent.clipped;
  rt.clip_ = parent.clip;

  if (button) {
    button->groupsAllow_ = f.interactable;
    // Set before this node and its children draw, so a target graphic among them shows the new
    // tint in the same walk.
    if (Graphic* g = button->targetGraphic ? button->targetGraphic.get() : rt.graphic_)
      g->tint_ = !button->IsInteractable() ? button->disabledColor
                 : button->pressed_        ? button->pressedColor
                                           : button->normalColor;
  }

  // A fully faded node neither draws nor takes pointers. Its children are still visited, since a
  // group there may ignore its parents.
  if (Graphic* g = rt.graphic_; g && f.alpha > 0.f) {
    if (emit) {
      gfx::Color color = g->color * g->tint_;
      color.a *= f.alpha;
      // A clear colour skips drawing but not the target entry below, so an invisible graphic can
      // still catch pointers.
      if (color.a > 0.f) {
        const size_t firstQuad = list_.size();
        DrawContext ctx;
        ctx.list = &list_;
        glm::mat3 flip(1.f);
        // Maps y to screen height - y, from y up to the window's y down: at height 1000, 200
        // becomes 800.
        flip[1][1] = -1.f;
        flip[2][1] = screen_.y;
        ctx.toWindow = flip * f.toScreen;
        ctx.rect = r;
        ctx.color = color;
        ctx.pixelScale = f.pixelScale;
        ctx.clipped = rt.clipped_;
        // With y down the clip's origin is its top edge, hence yMax.
        if (ctx.clipped) ctx.clip = {rt.clip_.xMin(), screen_.y - rt.clip_.yMax(), rt.clip_.width, rt.clip_.height};
        ctx.glyphs = &glyphs_;
        g->Populate(ctx);
        if (drawn_) NoteDrawn(rt, *g, firstQuad);
      }
    }
    // Added whether or not the walk emits, and in drawing order, which Raycast relies on.
    if (g->raycastTarget && f.blocks) targets_.emplace_back(&rt);
  }

  if (rt.mask_) {
    // The clip is the axis-aligned box around the mask, so a rotated mask clips to its bounds.
    // Nested masks intersect.
    const Rect b = Bounds(f.toScreen, r);
    f.clip = f.clipped ? Intersect(f.clip, b) : b;
    f.clipped = true;
  }

  // Must run before the loop: it writes the children's anchors, positions and sizes, which their
  // Visit then reads in this same walk.
  if (rt.layout_) rt.layout_->Arrange(r);
  // The root canvas's children are the screens its elements belong to.
  const bool rootCanvas = rt.canvas_ && !HasCanvasAbove(*rt.canvas_);
  for (size_t i = 0; i < t.children().size(); ++i) {
    GameObject* child = t.children()[i]->gameObject();
    if (!child->activeSelf()) continue;
    if (rootCanvas) walkScreen_ = child;
    // A child without a RectTransform ends the branch; rects deeper down are not laid out.
    if (RectTransform* crt = child->GetComponent<RectTransform>()) Visit(*crt, f, emit);
  }
  if (rootCanvas) walkScreen_ = nullptr;
}

GameObject* UiSystem::Raycast(glm::vec2 p) const {
  // Goes backwards because the last target was drawn on top. Entries whose object has been
  // destroyed since the walk are skipped.
  for (size_t i = targets_.size(); i-- > 0;) {
    const RectTransform* rt = targets_[i].get();
    if (!rt || rt->layoutPass_ != pass_) continue;
    if (rt->ContainsScreenPoint(p)) return rt->gameObject();
  }
  return nullptr;
}

// ---------------------------------------------------------------- routing

void UiSystem::HandlePointer(const PointerEvent& e) {
  // The id indexes pointers_, so it is checked before use. Buttons other than 0 are ignored.
  if (e.button != 0 || e.pointerId < 0 || e.pointerId >= InputSystem::kMaxPointers) return;
  PointerState& st = pointers_[e.pointerId];
  switch (e.phase) {
    case PointerPhase::Down: Down(st, e); break;
    case PointerPhase::Move: Move(st, e); break;
    case PointerPhase::Up: Up(st, e, false); break;
    case PointerPhase::Cancel: Up(st, e, true); break;
  }
}

void UiSystem::Down(PointerState& st, const PointerEvent& e) {
  if (st.down) Up(st, e, true);  // a press without its release: end the old one
  Layout();                      // hit what is on screen now, after this frame's changes
  GameObject* hit = Raycast(e.position);

  st = PointerState{};
  st.down = true;
  PointerEventData& d = st.data;
  d.pointerId = e.pointerId;
  d.position = d.pressPosition = e.position;
  d.eligibleForClick = true;
  d.pointerCurrentRaycast = hit;
  if (!hit) return;

  // The three searches are independent and may end at different ancestors: for a label in a button
  // in a ScrollRect, the click can go to the button and the drag to the ScrollRect.
  st.clickHandler = FindHandlerObject<IPointerClickHandler>(hit);
  d.pointerDrag = FindHandlerObject<IDragHandler>(hit);
  GameObject* press = FindHandlerObject<IPointerDownHandler>(hit);
  // Without a press handler the click object stands in, so it still receives the release if it
  // handles one.
  d.pointerPress = press ? press : st.clickHandler.get();
  if (press) Execute<IPointerDownHandler>(Ref<GameObject>(press), [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
}

void UiSystem::Move(PointerState& st, const PointerEvent& e) {
  if (!st.down) return;
  PointerEventData& d = st.data;
  d.delta = e.position - d.position;
  d.position = e.position;
  // Measured from the press point, not the last event, so slow movement adds up until it counts as
  // a drag.
  if (!d.dragging && d.pointerDrag && glm::length(e.position - d.pressPosition) >= dragThreshold) {
    d.dragging = true;
    // A drag is never a click.
    d.eligibleForClick = false;
    Execute<IBeginDragHandler>(d.pointerDrag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
    // When one object handles both, it keeps the press and gets its OnPointerUp at the real
    // release.
    if (d.pointerPress != d.pointerDrag) {
      // The drag takes the pointer over: the pressed button lets go, no click.
      Ref<GameObject> press = d.pointerPress;
      Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
      // Cleared so that Up does not send a second OnPointerUp.
      d.pointerPress.reset();
    }
  }
  // The move that starts a drag is also delivered as its first drag step, with the delta of that
  // event alone.
  if (d.dragging) Execute<IDragHandler>(d.pointerDrag, [&](IDragHandler& h) { h.OnDrag(d); });
}

// Calls go out in the order pointer up, click, end drag. A cancel skips the hit test and the
// click, but still sends the other two so that pressed and dragged objects let go.
void UiSystem::Up(PointerState& st, const PointerEvent& e, bool cancelled) {
  if (!st.down) return;
  PointerEventData& d = st.data;
  d.delta = e.position - d.position;
  d.position = e.position;
  GameObject* over = nullptr;
  if (!cancelled) {
    Layout();
    over = Raycast(e.position);
  }
  d.pointerCurrentRaycast = over;

  Execute<IPointerUpHandler>(d.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  // Compares click handlers, not the graphics hit, so pressing a button's label and releasing on
  // its background still clicks.
  if (!cancelled && d.eligibleForClick && st.clickHandler &&
      FindHandlerObject<IPointerClickHandler>(over) == st.clickHandler.get())
    Execute<IPointerClickHandler>(st.clickHandler, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
  if (d.dragging) Execute<IEndDragHandler>(d.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
  st = PointerState{};
}

// A new UI component type needs its own line here to be known to the registry.
void RegisterUiComponents() {
  ComponentRegistry::Register<RectTransform>();
  ComponentRegistry::Register<Canvas>();
  ComponentRegistry::Register<CanvasGroup>();
  ComponentRegistry::Register<RectMask>();
  ComponentRegistry::Register<Image>();
  ComponentRegistry::Register<RawImage>();
  ComponentRegistry::Register<Text>();
  ComponentRegistry::Register<Button>();
  ComponentRegistry::Register<PointerEvents>();
  ComponentRegistry::Register<ScrollRect>();
  ComponentRegistry::Register<GridLayout>();
  ComponentRegistry::Register<TweenAnimation>();
}

}  // namespace eng::ui
