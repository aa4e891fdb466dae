/*
 * Show acts when the request differs from isShow; repeating an open can only bring the screen to
 * the front again. The flag changes before a callback runs, so a callback that asks IsShow gets
 * the new state.
 */
#include "game/ui/UICanvas.h"

#include "engine/core/Engine.h"
#include "game/core/Trace.h"

namespace game {

eng::ui::RectTransform* UICanvas::Rect() {
  if (!_rect) _rect = GetComponent<eng::ui::RectTransform>();
  return _rect.get();
}

void UICanvas::Show(bool _isShown, bool /*isHideMain*/) {
  if (_isShown == isShow) {
    if (_isShown && isAutoSetSortingLayer) transform()->SetAsLastSibling();
    return;
  }
  isShow = _isShown;
  trace::Emit(_isShown ? trace::Kind::ScreenOpened : trace::Kind::ScreenClosed, {{"screen", gameObject()->name}});
  if (_isShown) {
    if (isAutoSetSortingLayer) transform()->SetAsLastSibling();
    gameObject()->SetActive(true);
    if (!_actionOpen.empty()) {
      // Taken off the list before it runs, so a callback it pushes for the next opening is not
      // popped in its place.
      Action a = std::move(_actionOpen.back());
      _actionOpen.pop_back();
      a();
    }
    return;
  }
  if (!_actionClose.empty()) {
    Action a = std::move(_actionClose.back());
    _actionClose.pop_back();
    a();
  }
  if (isDisableWhenClosed)
    gameObject()->SetActive(false);
  else if (isDestroyWhenClosed)
    eng::Destroy(gameObject());
  else
    gameObject()->SetActive(false);
}

void UICanvasPopup::Awake() {
  if (btnBG) btnBG->onClick.AddListener([this] { OnClickBG(); });
}

}  // namespace game
