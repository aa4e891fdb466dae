#pragma once
// The one-line message dialog ("No Video!", "No Internet!"): a label and a
// close button over a dim backdrop. Messages are not queued: a second Show
// replaces the text; one close hides it.
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Singleton.h"

namespace game {

class PopupDialogCanvas : public Singleton<PopupDialogCanvas> {
  ENG_COMPONENT(PopupDialogCanvas)
 public:
  eng::Ref<eng::ui::Text> text;
  eng::Ref<eng::ui::Button> btnClose;

  bool isShow() const { return isShow_; }
  void Show(const std::string& txt);
  // Hides the dialog and plays the button sound; nothing once destroyed.
  void Hide();

  // Builds the dialog under `parent` (a top-most canvas).
  static PopupDialogCanvas* Build(eng::ui::RectTransform* parent);

  void Fields(eng::FieldVisitor& v) override {
    v("text", text);
    v("btnClose", btnClose);
    v("isShow", isShow_);
  }

 protected:
  void OnAwake() override;

 private:
  bool isShow_ = false;
};

}  // namespace game
