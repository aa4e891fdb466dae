#pragma once
// The once-per-installation rating prompt: one to five stars; only five
// stars start the store's in-app review flow, behind the waiting cover.
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/core/Singleton.h"
#include "platform/store/InAppReview.h"

namespace game {

class PopupRateGame : public Singleton<PopupRateGame> {
  ENG_COMPONENT(PopupRateGame)
 public:
  bool isShow = false;  // shown in this run (not cleared by hiding)
  eng::Ref<eng::ui::Button> btnConfirm, btnNoThanks;
  std::vector<eng::Ref<eng::ui::Button>> listBtnStar;
  std::vector<eng::Ref<eng::ui::Image>> listImgStar;
  std::vector<eng::ui::SpritePtr> listSprStar;  // [0] empty, [1] full
  int star = 0;

  void Show();
  void OnClickStar(int index);
  void Confirm();
  void Hide();
  // Runs the store review flow behind the waiting cover (asynchronous).
  void RequestForReview();
  bool reviewing() const { return reviewing_; }

  static PopupRateGame* Build(eng::ui::RectTransform* parent);

  void Start() override;
  void Fields(eng::FieldVisitor& v) override;

 protected:
  void OnAwake() override;

 private:
  void SetVisible(bool on);
  void EndReview();
  platform::IReviewService* _reviewManager = nullptr;
  bool hasReviewInfo_ = false;
  platform::ReviewTicket _playReviewInfo;
  bool reviewing_ = false;
  int flow_ = 0;  // the review flow under way; answers of older ones are dropped
};

}  // namespace game
