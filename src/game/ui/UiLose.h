#pragma once
// The lose screen: retry the level, or revive by a rewarded video while the
// ten-second ring on the revive button runs.
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/ui/TapGuard.h"
#include "game/ui/UICanvas.h"

namespace game {

class UiLose : public UICanvas {
  ENG_COMPONENT(UiLose)
 public:
  eng::Ref<eng::ui::Button> btnRetry;
  eng::Ref<eng::ui::Button> btnSkipLevel;   // revive
  eng::Ref<eng::ui::Image> imgSkipLevelBg;  // countdown ring, fill 0 -> 1 over 10 s

  void Show(bool _isShown, bool isHideMain) override;
  void OnClickBtnRetry();
  void OnClickBtnRevive();
  eng::Routine IEWaitRevive();

  static UiLose* Build(eng::ui::RectTransform* parent);

  void Awake() override;
  void OnDestroy() override { tween.Kill(); }
  void Fields(eng::FieldVisitor& v) override;

 private:
  eng::Tween tween;
  bool reviving_ = false;  // a revive was granted for this opening
  screens::TapGuard videoTap_, retryTap_;
};

}  // namespace game
