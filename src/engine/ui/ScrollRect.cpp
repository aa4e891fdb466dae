/*
 * Drives a paged view through one number, the content's anchoredPosition.x. The drag handlers move
 * it with the pointer and estimate a velocity; on release a page is chosen and handed to GoToPage,
 * and Update glides there until Settle puts the content exactly on the page and raises
 * onPageSelected. OnBeginDrag has to come first, since OnDrag and OnEndDrag do nothing while
 * dragging_ is false.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"

namespace eng::ui {

ScrollRect::ScrollRect(const ScrollRect& o)
    : Component(o),
      content(o.content),
      viewport(o.viewport),
      pageWidth(o.pageWidth),
      pageCount(o.pageCount),
      snapTime(o.snapTime),
      flickSpeed(o.flickSpeed),
      overscrollResistance(o.overscrollResistance) {}

void ScrollRect::Fields(FieldVisitor& v) {
  v("content", content);
  v("viewport", viewport);
  v("pageWidth", pageWidth);
  v("pageCount", pageCount);
  v("snapTime", snapTime);
  v("flickSpeed", flickSpeed);
  v("overscrollResistance", overscrollResistance);
}

int ScrollRect::PageCount() const {
  if (pageCount > 0) return pageCount;
  if (!content) return 0;
  int n = 0;
  for (Transform* c : content->gameObject()->transform().children()) n += c->gameObject()->activeSelf();
  return n;
}

float ScrollRect::PageWidth() const {
  if (pageWidth > 0) return pageWidth;
  if (viewport) return viewport->rect().width;
  const RectTransform* own = GetComponent<RectTransform>();
  return own ? own->rect().width : 0.f;
}

int ScrollRect::NearestPage() const {
  const int n = PageCount();
  const float w = PageWidth();
  if (!content || n <= 0 || w <= 0) return 0;
  // The content moves left as pages advance, hence the minus sign: x = -460 with pages 300 wide
  // gives 1.53, which rounds to page 2.
  const int p = static_cast<int>(std::lround(-content->anchoredPosition.x / w));
  return std::clamp(p, 0, n - 1);
}

int ScrollRect::currentPage() const { return snapping_ ? targetPage_ : NearestPage(); }

float ScrollRect::PixelsPerUnit() const {
  const RectTransform* own = GetComponent<RectTransform>();
  const Canvas* c = own ? own->canvas() : nullptr;
  return c && c->scaleFactor() > 0 ? c->scaleFactor() : 1.f;
}

void ScrollRect::GoToPage(int page, bool animate) {
  const int n = PageCount();
  if (!content || n <= 0) return;
  targetPage_ = std::clamp(page, 0, n - 1);
  if (animate) {
    snapping_ = true;
    // Update stops the glide when the content is not at glideX_, so the glide has to start from
    // the present position.
    glideX_ = content->anchoredPosition.x;
    return;
  }
  content->anchoredPosition.x = -targetPage_ * PageWidth();
  snapping_ = false;
  onPageSelected.Invoke(targetPage_);
}

void ScrollRect::Settle() {
  snapping_ = false;
  content->anchoredPosition.x = -targetPage_ * PageWidth();
  onPageSelected.Invoke(targetPage_);
}

void ScrollRect::Update() {
  if (!content) return;
  const float dt = Time::unscaledDeltaTime();
  if (dragging_) {
    // Blending evens out jerky frames: from rest, a steady 1000 units per second reads as 600
    // after one frame and 840 after two.
    if (dt > 0) velocity_ += (frameMotion_ / dt - velocity_) * 0.6f;
    frameMotion_ = 0.f;
    return;
  }
  if (!snapping_) return;
  const float target = -targetPage_ * PageWidth();
  float& x = content->anchoredPosition.x;
  if (x != glideX_) {
    snapping_ = false;  // moved by someone else: theirs wins
    return;
  }
  // The exponential keeps the glide's speed independent of the frame rate: 0.016 s with snapTime
  // 0.08 covers 1 - exp(-0.2), about 18% of the remaining distance.
  const float k = snapTime > 0 ? 1.f - std::exp(-dt / snapTime) : 1.f;
  x += (target - x) * k;
  glideX_ = x;
  if (std::fabs(target - x) < 0.5f) Settle();
}

void ScrollRect::OnDisable() {
  // A glide cut short by hiding the view ends on its page.
  if (snapping_ && content) content->anchoredPosition.x = -targetPage_ * PageWidth();
  snapping_ = dragging_ = false;
}

void ScrollRect::OnBeginDrag(PointerEventData&) {
  if (!content) return;
  dragging_ = true;
  snapping_ = false;
  dragStartPage_ = NearestPage();
  velocity_ = 0.f;
  frameMotion_ = 0.f;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || !content) return;
  float dx = e.delta.x / PixelsPerUnit();
  const float x = content->anchoredPosition.x;
  const float minX = -(std::max(PageCount(), 1) - 1) * PageWidth();
  // Three pages of 300 give minX = -600. The test uses the position before the move, so the step
  // that crosses an end still counts in full.
  if ((x >= 0.f && dx > 0.f) || (x <= minX && dx < 0.f)) dx *= overscrollResistance;
  content->anchoredPosition.x += dx;
  frameMotion_ += dx;
}

void ScrollRect::OnEndDrag(PointerEventData&) {
  if (!dragging_ || !content) return;
  dragging_ = false;
  const float dt = Time::unscaledDeltaTime();
  // Motion since the last Update is not in velocity_ yet; without this a short flick could be
  // missed.
  if (dt > 0 && frameMotion_ != 0.f) velocity_ += (frameMotion_ / dt - velocity_) * 0.6f;
  frameMotion_ = 0.f;
  int page = NearestPage();
  // A drag that already reached another page gets no extra turn. The sum may be -1 or the page
  // count, which GoToPage clamps.
  if (std::fabs(velocity_) > flickSpeed && page == dragStartPage_) page += velocity_ < 0 ? 1 : -1;
  GoToPage(page, true);
}

}  // namespace eng::ui
