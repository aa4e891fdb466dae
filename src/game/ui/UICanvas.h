#pragma once
// Base of every screen and pop-up: a visibility flag, what becomes of the
// object when it closes, bringing the screen to the front, and one-shot
// callbacks for the next opening and closing.
//
// Lifecycle: a screen's object is built inactive and woken once (Awake, its
// creation hook: buttons are wired there), then hidden. Show(true) brings it
// to the front of its siblings, activates it and runs the open callback
// pushed last; Show(false) runs the close callback pushed last, then
// deactivates (or destroys) the object. Exactly one callback is consumed per
// real transition; showing a shown screen or closing a closed one runs none.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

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
  // The screen's close operation (its close buttons call it).
  virtual void OnBackPressed() { Show(false, true); }
  // Push a callback for the next opening / closing; an empty one is ignored.
  void SetActionOpen(Action a) {
    if (a) actionOpen().push_back(std::move(a));
  }
  void SetActionClose(Action a) {
    if (a) actionClose().push_back(std::move(a));
  }
  bool IsShow() const { return isShow; }
  // The screen's own rectangle, looked up on first use.
  eng::ui::RectTransform* Rect();
  std::vector<Action>& actionOpen() { return _actionOpen; }
  std::vector<Action>& actionClose() { return _actionClose; }

  void Fields(eng::FieldVisitor& v) override {
    v("isDestroyWhenClosed", isDestroyWhenClosed);
    v("isDisableWhenClosed", isDisableWhenClosed);
    v("isAutoSetSortingLayer", isAutoSetSortingLayer);
    v("isShow", isShow);
  }

 protected:
  bool isShow = false;

 private:
  eng::Ref<eng::ui::RectTransform> _rect;
  std::vector<Action> _actionOpen, _actionClose;
};

// A plain pop-up whose dimmed background closes it when tapped.
class UICanvasPopup : public UICanvas {
  ENG_COMPONENT(UICanvasPopup)
 public:
  eng::Ref<eng::ui::Button> btnBG;

  void Awake() override;
  void OnClickBG() { Show(false, true); }

  void Fields(eng::FieldVisitor& v) override {
    UICanvas::Fields(v);
    v("btnBG", btnBG);
  }
};

}  // namespace game
