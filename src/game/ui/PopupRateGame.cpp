/*
 * Asks for a star rating and passes only a full score on to the store's review flow. A star tap
 * records the score and swaps the decline button for the submit button; Confirm then either closes
 * the prompt or starts the flow. That flow is a chain of callbacks guarded by a weak reference to
 * the popup and a flow number, and EndReview is where its error, timeout and success paths meet.
 */
#include "game/ui/PopupRateGame.h"

#include <memory>

#include "engine/core/Log.h"
#include "game/ui/ScreenServices.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiSprites.h"
#include "game/ui/WaitingCanvas.h"

namespace game {

void PopupRateGame::Fields(eng::FieldVisitor& v) {
  v("isShow", isShow);
  v("btnConfirm", btnConfirm);
  v("btnNoThanks", btnNoThanks);
  v("listBtnStar", listBtnStar);
  v("listImgStar", listImgStar);
  v("star", star);
}

void PopupRateGame::OnAwake() {
  if (isDestroy) return;
  // Show sets isShow before activating the object, so a first wake caused by Show does not close
  // the prompt again.
  if (!isShow) Hide();
  if (btnConfirm) btnConfirm->onClick.AddListener([this] { Confirm(); });
  if (btnNoThanks) btnNoThanks->onClick.AddListener([this] { Hide(); });
}

void PopupRateGame::Start() {
  for (size_t i = 0; i < listBtnStar.size(); ++i) {
    // The index is captured by value and shifted by one, so the buttons report scores from 1 to 5.
    if (listBtnStar[i]) listBtnStar[i]->onClick.AddListener([this, i] { OnClickStar(static_cast<int>(i) + 1); });
    if (i < listImgStar.size() && listImgStar[i] && !listSprStar.empty()) listImgStar[i]->sprite = listSprStar[0];
  }
  star = 0;
}

void PopupRateGame::SetVisible(bool on) {
  gameObject()->SetActive(on);
  if (on) transform()->SetAsLastSibling();
}

void PopupRateGame::Show() {
  isShow = true;
  SetVisible(true);
  // Submitting is not offered until a star has been tapped.
  if (btnConfirm) btnConfirm->gameObject()->SetActive(false);
  if (btnNoThanks) btnNoThanks->gameObject()->SetActive(true);
}

void PopupRateGame::OnClickStar(int index) {
  star = index;
  for (size_t i = 0; i < listImgStar.size(); ++i) {
    if (!listImgStar[i] || listSprStar.size() < 2) continue;
    // A score of 3 fills images 0, 1 and 2 and leaves 3 and 4 empty.
    listImgStar[i]->sprite = static_cast<int>(i) < index ? listSprStar[1] : listSprStar[0];
  }
  screens::ButtonSound();
  if (btnConfirm) btnConfirm->gameObject()->SetActive(true);
  if (btnNoThanks) btnNoThanks->gameObject()->SetActive(false);
}

void PopupRateGame::Confirm() {
  if (star != 5) {
    Hide();
    return;
  }
  if (reviewing_) return;  // one review flow at a time
  // The review calls may run callbacks before they return, so the popup is checked again before
  // anything else is done.
  eng::Ref<PopupRateGame> self = this;
  RequestForReview();
  if (self) screens::ButtonSound();
}

void PopupRateGame::Hide() {
  SetVisible(false);
  screens::ButtonSound();
}

// The review flow's two asynchronous steps chain through their answers,
// which may come after the popup is gone (then they only log).
void PopupRateGame::RequestForReview() {
  // Blocks a second Confirm until EndReview clears it.
  reviewing_ = true;
  eng::Ref<PopupRateGame> self = this;
  // A flow that never answers must not leave the prompt over the game for
  // good: when the cover times out the prompt closes too, and a late answer
  // only logs.
  const int flow = ++flow_;
  // The callback compares flow numbers, so a timeout belonging to a finished flow cannot close a
  // newer one.
  if (WaitingCanvas* w = WaitingCanvas::Instance())
    w->Show(
        "",
        [self, flow] {
          if (self && self->flow_ == flow) self->EndReview();
        },
        15.f);
  _reviewManager = &platform::InAppReview::Service();
  _reviewManager->RequestReviewFlow([self, flow](platform::ReviewErrorCode error, platform::ReviewTicket ticket) {
    if (error != platform::ReviewErrorCode::NoError) {
      eng::Log::Error(platform::ReviewErrorName(error));
      // The error is logged even for an outdated answer, but only the current flow may close the
      // prompt.
      if (self && self->flow_ == flow) self->EndReview();
      return;
    }
    if (!self || self->flow_ != flow) return;
    self->_playReviewInfo = ticket;
    self->hasReviewInfo_ = true;
    // The launch needs the ticket from the first answer, so it can only start inside that
    // callback.
    self->_reviewManager->LaunchReviewFlow(ticket, [self, flow](platform::ReviewErrorCode launchError) {
      if (launchError != platform::ReviewErrorCode::NoError) eng::Log::Error(platform::ReviewErrorName(launchError));
      // Success and failure both end here; a launch error is logged and the prompt closes all the
      // same.
      if (self && self->flow_ == flow) self->EndReview();
    });
  });
}

void PopupRateGame::EndReview() {
  // If flow 1 times out, the counter moves to 2, so a late answer carrying 1 no longer matches.
  // The next review then runs as flow 3.
  ++flow_;  // answers still on their way belong to a finished flow
  hasReviewInfo_ = false;
  _playReviewInfo = {};
  if (WaitingCanvas* w = WaitingCanvas::Instance()) w->Hide();
  reviewing_ = false;
  SetVisible(false);
}

PopupRateGame* PopupRateGame::Build(eng::ui::RectTransform* parent) {
  using namespace game::ui;
  eng::ui::RectTransform* root = MakeScreenRoot("PopupRateGame", parent);
  Backdrop(root);
  eng::ui::RectTransform* panel = Node("Panel", root, {0.5f, 0.5f}, {0, 40}, {920, 860});
  AddImage(panel, "panel");
  eng::ui::Text* title =
      Label("Title", panel, "ENJOYING THE GAME?", 72, palette::kGold, {0.5f, 1.f}, {0, -110}, {860, 110});
  title->outlineDistance = 6;
  Label("Sub", panel, "TAP A STAR TO RATE US", 48, palette::kWhite, {0.5f, 1.f}, {0, -210}, {860, 70});
  std::vector<eng::Ref<eng::ui::Button>> buttons;
  std::vector<eng::Ref<eng::ui::Image>> images;
  for (int i = 0; i < 5; ++i) {
    // Offsets of -320, -160, 0, 160 and 320 centre the five stars on the panel.
    ButtonParts b = MakeButton("Star", panel, "", {0.5f, 0.5f}, {-320.f + i * 160.f, 20}, {150, 150});
    // The button's own image is made fully transparent; the star seen is the child image added
    // next, whose sprite changes with the score.
    b.image->color = eng::gfx::Color(0.f);
    images.push_back(ImageNode("Img", b.rt, "star_empty", {0.5f, 0.5f}, {0, 0}, {150, 150}));
    buttons.push_back(b.button);
  }
  // Both buttons sit at the same spot, which works because Show and OnClickStar keep only one of
  // them active.
  ButtonParts confirm = MakeButton("BtnConfirm", panel, "btn_green", {0.5f, 0.f}, {0, 170}, {520, 170}, "SUBMIT", 72);
  ButtonParts no = MakeButton("BtnNoThanks", panel, "btn_grey", {0.5f, 0.f}, {0, 170}, {440, 130}, "NOT NOW", 52);

  auto* p = root->gameObject()->AddComponent<PopupRateGame>();
  p->btnConfirm = confirm.button;
  p->btnNoThanks = no.button;
  p->listBtnStar = buttons;
  p->listImgStar = images;
  p->listSprStar = {UiSprites::Get("star_empty"), UiSprites::Get("star_full")};
  FinishScreen(root, false);
  // Hidden, it is not found by a scene search: register it now.
  if (!p->isDestroy) SetInstance(p);
  return p;
}

}  // namespace game
