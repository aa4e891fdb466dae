#pragma once
// Base of every screen and pop-up: a visibility flag, what becomes of the
// object when it closes, bringing the screen to the front, and one-shot
// callbacks for the next opening and closing (last pushed runs first).
#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace game {

class UICanvas : public eng::Component {
  ENG_COMPONENT(UICanvas)
 public:
  using Action = std::function<void()>;

  bool isDestroyWhenClosed = false;
  bool isDisableWhenClosed = true;  // takes precedence over isDestroyWhenClosed
  bool isAutoSetSortingLayer = true;

  // Shows or closes the screen. isHideMain has no effect; callers pass true.
  virtual void Show(bool _isShown, bool isHideMain);
  void OnBackPressed() { Show(false, true); }
  void SetActionOpen(Action a) {
    if (a) _actionOpen.push_back(std::move(a));
  }
  void SetActionClose(Action a) {
    if (a) _actionClose.push_back(std::move(a));
  }
  bool IsShow() const { return isShow; }
  const std::vector<Action>& actionOpen() const { return _actionOpen; }
  const std::vector<Action>& actionClose() const { return _actionClose; }

  void Fields(eng::FieldVisitor& v) override {
    v("isDestroyWhenClosed", isDestroyWhenClosed);
    v("isDisableWhenClosed", isDisableWhenClosed);
    v("isAutoSetSortingLayer", isAutoSetSortingLayer);
    v("isShow", isShow);
  }

 protected:
  bool isShow = false;

 private:
  std::vector<Action> _actionOpen, _actionClose;
};

}  // namespace game
