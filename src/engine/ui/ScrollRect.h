#pragma once
// A horizontal scroll view of equal-width pages that snaps to a page.
//
// The content's anchoredPosition.x is -page * pageWidth when page `page` is
// shown (content at x = 0 shows the first page). Dragging moves the content
// with the pointer (resisting past either end); on release it glides to the
// nearest page, or to the next one in the direction of a quick flick, and
// raises onPageSelected with the page it settled on (also when it is the page
// it started from). GoToPage moves there programmatically. The glide runs on
// unscaled time, so it works while the game is paused. Code that moves the
// content itself during a glide (a reset to the first page) stops the glide.
//
// Put the ScrollRect on the viewport object, with a raycast-target graphic
// (it may be clear) so drags between items reach it, and a RectMask to clip
// the pages to the viewport.
#include "engine/core/Event.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"

namespace eng::ui {

class ScrollRect final : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
  ENG_COMPONENT(ScrollRect)
 public:
  ScrollRect() = default;
  // Listeners belong to the original's owners: a copy starts with none.
  ScrollRect(const ScrollRect& o);

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;         // null: this object's rect
  float pageWidth = 0.f;               // canvas units; 0: the viewport's width
  int pageCount = 0;                   // 0: the number of active children of the content
  float snapTime = 0.08f;              // seconds (unscaled) of the glide's exponential approach
  float flickSpeed = 600.f;            // canvas units per second that turn a page on release
  float overscrollResistance = 0.35f;  // share of the pointer motion applied past an end

  Event<int> onPageSelected;

  int PageCount() const;
  float PageWidth() const;
  // The page being glided to, or the nearest one when still.
  int currentPage() const;
  bool isDragging() const { return dragging_; }
  bool isSnapping() const { return snapping_; }

  // Glides (animate) or jumps to `page`, clamped to the pages there are.
  void GoToPage(int page, bool animate = true);

  void Fields(FieldVisitor& v) override;
  void Update() override;
  void OnDisable() override;

  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

 private:
  int NearestPage() const;
  float PixelsPerUnit() const;
  void Settle();

  bool dragging_ = false;
  bool snapping_ = false;
  int targetPage_ = 0;
  int dragStartPage_ = 0;
  float velocity_ = 0.f;  // canvas units per second while dragging
  float frameMotion_ = 0.f;
  float glideX_ = 0.f;  // where the glide last put the content
};

}  // namespace eng::ui
