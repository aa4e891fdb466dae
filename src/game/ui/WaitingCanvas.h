#pragma once
// The waiting cover: a text over the whole screen until it is hidden or its
// time-out (real time) expires; a new Show replaces the pending time-out.
#include <functional>
#include <string>

#include "engine/core/Routine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Singleton.h"

namespace game {

class WaitingCanvas : public Singleton<WaitingCanvas> {
  ENG_COMPONENT(WaitingCanvas)
 public:
  eng::Ref<eng::ui::Text> text;
  eng::Ref<eng::ui::RectTransform> spinner;  // turns while shown

  bool isShow() const { return isShow_; }
  // `timeout`: seconds of real time, then Hide() and `timeoutAction`.
  void Show(const std::string& txt, std::function<void()> timeoutAction, float timeout);
  void Hide();
  bool hasPendingTimeout() const { return timeOutDisposable.id != 0; }

  static WaitingCanvas* Build(eng::ui::RectTransform* parent);

  void Update() override;
  void Fields(eng::FieldVisitor& v) override {
    v("text", text);
    v("spinner", spinner);
    v("isShow", isShow_);
  }

 protected:
  void OnAwake() override;

 private:
  eng::Routine TimeOut(std::function<void()> action, float seconds);
  void CancelTimeout();
  bool isShow_ = false;
  eng::RoutineHandle timeOutDisposable;
};

}  // namespace game
