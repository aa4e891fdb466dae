/*
 * Turns anchors, pivots and offsets into rectangles, and keeps the links between a UI object and
 * its parts. Geometry comes two ways: rect() recomputes through the ancestors on each call, while
 * the screen queries read matrices and clips stored by the last layout walk, which hold good while
 * the node's stamp equals g_layoutPass. Parts enter their slot through OnEnable, Link and SetLink,
 * in either order relative to the RectTransform. Canvas also keeps the list of enabled canvases
 * from which the walk starts, and GridLayout rewrites its children's anchors during it.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/UiSystem.h"

namespace eng::ui {

namespace detail {
// Number of the latest layout walk, written by UiSystem::Walk. Zero means that none has run.
uint64_t g_layoutPass = 0;
}

// ---------------------------------------------------------------- UiBehaviour

RectTransform* UiBehaviour::rectTransform() const {
  RectTransform* rt = GetComponent<RectTransform>();
  if (!rt && gameObject()) {
    // One flag serves all objects and component types, so after the first warning further misses
    // return null silently.
    static bool warned = false;
    if (!warned) Log::Warning(Str("UI: object \"", gameObject()->name, "\" has ", TypeName(), " but no RectTransform"));
    warned = true;
  }
  return rt;
}

void UiBehaviour::OnEnable() {
  // Bypasses rectTransform() to avoid its warning: a missing rect is normal here, as
  // RectTransform::OnEnable links the part later.
  if (RectTransform* rt = GetComponent<RectTransform>()) Link(*rt, true);
}

void UiBehaviour::OnDisable() {
  if (RectTransform* rt = GetComponent<RectTransform>()) Link(*rt, false);
}

// ---------------------------------------------------------------- RectTransform

RectTransform::RectTransform(const RectTransform& o)
    : Component(o),
      anchorMin(o.anchorMin),
      anchorMax(o.anchorMax),
      pivot(o.pivot),
      anchoredPosition(o.anchoredPosition),
      sizeDelta(o.sizeDelta) {}

void RectTransform::Fields(FieldVisitor& v) {
  v("anchorMin", anchorMin);
  v("anchorMax", anchorMax);
  v("pivot", pivot);
  v("anchoredPosition", anchoredPosition);
  v("sizeDelta", sizeDelta);
}

void RectTransform::Stretch() {
  anchorMin = {0.f, 0.f};
  anchorMax = {1.f, 1.f};
  anchoredPosition = {0.f, 0.f};
  sizeDelta = {0.f, 0.f};
}

void RectTransform::Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  anchorMin = anchorMax = anchor;
  anchoredPosition = position;
  sizeDelta = size;
}

// Returns the rectangle relative to its own pivot, while pivotPosition is in the parent's space.
// For a parent spanning x -400..400, anchors 0 and 1, pivot 0.5 and sizeDelta -20, the width is
// 780, the pivot lands at 0 and the result spans -390..390.
Rect RectTransform::ComputeRect(const Rect& parent, glm::vec2* pivotPosition) const {
  const glm::vec2 psize = parent.size();
  const glm::vec2 size = psize * (anchorMax - anchorMin) + sizeDelta;
  const glm::vec2 p = parent.min() + psize * (anchorMin + (anchorMax - anchorMin) * pivot) + anchoredPosition;
  if (pivotPosition) *pivotPosition = p;
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

RectTransform* RectTransform::parentRect() const {
  Transform* p = gameObject() ? gameObject()->transform().parent() : nullptr;
  return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::rect() const {
  // The parent is asked before the canvas, so a canvas nested under another rect follows its
  // anchors like an ordinary object.
  if (RectTransform* parent = parentRect()) return ComputeRect(parent->rect(), nullptr);
  if (const Canvas* c = GetComponent<Canvas>()) {
    const UiSystem* ui = UiSystem::Current();
    // Without a UiSystem the reference resolution stands in for the screen, which makes the scale
    // 1.
    const glm::vec2 screen = ui ? ui->screenSize() : c->referenceResolution;
    const glm::vec2 size = screen / c->ScaleFor(screen);
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  }
  // With an empty parent the anchors add nothing, so the size is just sizeDelta.
  return ComputeRect(Rect{}, nullptr);
}

// The zero test matters before the first walk, when both numbers are 0 and would compare equal.
bool RectTransform::laidOut() const { return layoutPass_ != 0 && layoutPass_ == detail::g_layoutPass; }

std::array<glm::vec2, 4> RectTransform::ScreenCorners() const {
  const Rect& r = rect_;
  return {LocalToScreen({r.xMin(), r.yMin()}), LocalToScreen({r.xMin(), r.yMax()}), LocalToScreen({r.xMax(), r.yMax()}),
          LocalToScreen({r.xMax(), r.yMin()})};
}

Rect RectTransform::ScreenBounds() const {
  auto c = ScreenCorners();
  glm::vec2 lo = c[0], hi = c[0];
  for (auto& p : c) lo = glm::min(lo, p), hi = glm::max(hi, p);
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

glm::vec2 RectTransform::ScreenToLocal(glm::vec2 p) const { return glm::vec2(fromScreen_ * glm::vec3(p, 1.f)); }
glm::vec2 RectTransform::LocalToScreen(glm::vec2 p) const { return glm::vec2(toScreen_ * glm::vec3(p, 1.f)); }

// The stamp is checked first because the stored clip and matrices may be stale. The clip is tested
// in screen pixels but the rectangle in local space, so a rotated object is hit by its true shape,
// not its bounds.
bool RectTransform::ContainsScreenPoint(glm::vec2 p) const {
  if (!laidOut()) return false;
  if (clipped_ && !clip_.Contains(p)) return false;
  return rect_.Contains(ScreenToLocal(p));
}

Canvas* RectTransform::canvas() const {
  // Overwritten on the way up without stopping, so the topmost canvas wins.
  Canvas* found = nullptr;
  for (const Transform* t = gameObject() ? &gameObject()->transform() : nullptr; t; t = t->parent())
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) found = c;
  return found;
}

void RectTransform::OnEnable() {
  // Parts enabled before this rect existed link now.
  for (auto& c : gameObject()->components())
    if (auto* u = dynamic_cast<UiBehaviour*>(c.get()); u && !u->Killed() && u->isActiveAndEnabled())
      u->Link(*this, true);
}

// Drops the links even if the parts stay enabled; OnEnable scans the components and restores them.
void RectTransform::OnDisable() {
  graphic_ = nullptr;
  group_ = nullptr;
  button_ = nullptr;
  mask_ = nullptr;
  canvas_ = nullptr;
  layout_ = nullptr;
}

RectTransform* NewUiObject(std::string name, RectTransform* parent) {
  GameObject* go = NewObject(std::move(name), parent ? parent->transform() : nullptr);
  return go->AddComponent<RectTransform>();
}

// ---------------------------------------------------------------- links

namespace {
// The first component to link keeps the slot. Unlinking clears it only for its holder, so
// disabling an ignored duplicate leaves the working one in place.
template <class T>
void SetLink(T*& slot, T* self, bool on) {
  if (on) {
    if (slot && slot != self)
      Log::Warning(
          Str("UI: object \"", self->gameObject()->name, "\" has two ", self->TypeName(), "s; the first is used"));
    else
      slot = self;
  } else if (slot == self) {
    slot = nullptr;
  }
}
}  // namespace

void Graphic::Link(RectTransform& rt, bool on) { SetLink<Graphic>(rt.graphic_, this, on); }
void CanvasGroup::Link(RectTransform& rt, bool on) { SetLink<CanvasGroup>(rt.group_, this, on); }
void RectMask::Link(RectTransform& rt, bool on) { SetLink<RectMask>(rt.mask_, this, on); }
void Canvas::Link(RectTransform& rt, bool on) { SetLink<Canvas>(rt.canvas_, this, on); }
void Button::Link(RectTransform& rt, bool on) { SetLink<Button>(rt.button_, this, on); }
void GridLayout::Link(RectTransform& rt, bool on) { SetLink<GridLayout>(rt.layout_, this, on); }

// ---------------------------------------------------------------- GridLayout

void GridLayout::Arrange(const Rect& r) {
  // Keeps the divisions below from dividing by zero.
  const int cols = std::max(columns, 1);
  const Transform* t = transform();
  int n = 0;
  for (const Transform* c : t->children()) n += c->gameObject()->activeSelf();
  if (n == 0) return;
  // Five children in three columns use 3 columns and 2 rows; two children use 2 columns, so the
  // narrower block is what gets aligned.
  const int usedCols = std::min(n, cols);
  const int rows = (n + cols - 1) / cols;
  const glm::vec2 block(usedCols * cellSize.x + (usedCols - 1) * spacing.x, rows * cellSize.y + (rows - 1) * spacing.y);
  // Padding reads left, bottom, right, top.
  const glm::vec2 inner(r.width - padding.x - padding.z, r.height - padding.y - padding.w);
  // Top-left corner of the block, in the rect's local space (y up).
  const float left = r.xMin() + padding.x + (inner.x - block.x) * childAlignment.x;
  // An alignment y of 1 puts the block against the top padding; 0 lowers it by the whole spare
  // height.
  const float top = r.yMax() - padding.w - (inner.y - block.y) * (1.f - childAlignment.y);
  int i = 0;
  for (const Transform* c : t->children()) {
    GameObject* g = c->gameObject();
    if (!g->activeSelf()) continue;
    RectTransform* crt = g->GetComponent<RectTransform>();
    const int col = i % cols, row = i / cols;
    // Advanced before the null check, so a child without a RectTransform still takes up a cell,
    // matching the count above.
    ++i;
    if (!crt) continue;
    // Anchored at the parent's centre so the placement reads in local units.
    crt->anchorMin = crt->anchorMax = {0.5f, 0.5f};
    crt->sizeDelta = cellSize;
    const glm::vec2 cellMin(left + col * (cellSize.x + spacing.x), top - (row + 1) * cellSize.y - row * spacing.y);
    // ComputeRect will add the parent's centre back, so it is subtracted here. Adding cellSize *
    // pivot makes the cell's corner, not the pivot, land on cellMin.
    crt->anchoredPosition = cellMin + cellSize * crt->pivot - (r.min() + r.size() * 0.5f);
  }
}

// ---------------------------------------------------------------- Canvas

namespace {
std::vector<Canvas*>& EnabledCanvases() {
  static std::vector<Canvas*> list;
  return list;
}
}  // namespace

// This is the live list in enabling order; enabling or disabling a canvas while iterating
// invalidates the iterators.
const std::vector<Canvas*>& Canvas::Enabled() { return EnabledCanvases(); }

void Canvas::Fields(FieldVisitor& v) {
  v("sortOrder", sortOrder);
  v("scaleWithScreenSize", scaleWithScreenSize);
  v("referenceResolution", referenceResolution);
  v("matchWidthOrHeight", matchWidthOrHeight);
  v("fitsSafeArea", fitsSafeArea);
}

// Blends the two ratios in log space so that opposite changes cancel: at twice the width and half
// the height with match 0.5, the logs 1 and -1 average to 0 and the scale is 1, where a plain
// average would give 1.25.
float Canvas::ScaleFor(glm::vec2 screen) const {
  if (!scaleWithScreenSize) return 1.f;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.f;
  const float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
  const float logW = std::log2(screen.x / referenceResolution.x);
  const float logH = std::log2(screen.y / referenceResolution.y);
  return std::exp2(logW + (logH - logW) * m);
}

void Canvas::OnEnable() {
  UiBehaviour::OnEnable();
  auto& list = EnabledCanvases();
  // A duplicate entry would make the canvas be walked and drawn twice.
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Canvas::OnDisable() {
  UiBehaviour::OnDisable();
  std::erase(EnabledCanvases(), this);
}

}  // namespace eng::ui
