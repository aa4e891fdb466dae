/*
 * Runs the lose screen, where the player either retries the level or watches a video to revive
 * before a ring fills up. Show resets the per-opening state and starts the ring; the two click
 * handlers then lead to a level reload, or through a rewarded video to IEWaitRevive. Build creates
 * the objects and hands them to the component before it wakes.
 */
#include "game/ui/UiLose.h"

#include "game/core/PlayState.h"
#include "game/ui/MoreGamePanel.h"
#include "game/ui/ScreenServices.h"
#include "game/ui/UiKit.h"

namespace game {

void UiLose::Fields(eng::FieldVisitor& v) {
  UICanvas::Fields(v);
  v("btnRetry", btnRetry);
  v("btnSkipLevel", btnSkipLevel);
  v("imgSkipLevelBg", imgSkipLevelBg);
}

void UiLose::Awake() {
  if (btnRetry) btnRetry->onClick.AddListener([this] { OnClickBtnRetry(); });
  if (btnSkipLevel) btnSkipLevel->onClick.AddListener([this] { OnClickBtnRevive(); });
}

void UiLose::Show(bool _isShown, bool /*isHideMain*/) {
  UICanvas::Show(_isShown, false);
  if (!isShow) return;
  // Drops the ring tween of an earlier opening, so that two tweens never drive the same ring.
  tween.Kill();
  reviving_ = false;
  videoTap_.Reset();
  retryTap_.Reset();
  if (btnSkipLevel) btnSkipLevel->gameObject()->SetActive(true);
  eng::ui::Image* ring = imgSkipLevelBg.get();
  if (!ring) return;
  ring->SetFillAmount(0.f);
  eng::Ref<eng::ui::Button> button = btnSkipLevel;
  // Linear over 10 s, so after 3 s the fill is 0.3. On completion the revive button disappears,
  // which is why Show activates it again.
  tween = eng::Tween::To(
              ring, [ring] { return ring->fillAmount(); }, [ring](float f) { ring->SetFillAmount(f); }, 1.f, 10.f)
              .SetFrom(0.f)
              .SetEase(eng::Ease::Linear)
              .OnComplete([button] {
                if (button) button->gameObject()->SetActive(false);
              });
}

void UiLose::OnClickBtnRetry() {
  if (!isShow || !retryTap_.Allow()) return;
  OnBackPressed();
  screens::ShowInterEndGame("end_game_lose");
  if (PlayState* gm = screens::Game()) {
    // The replay flag must be in place before LoadLevel runs.
    gm->SetReplay(true);
    gm->LoadLevel();
  }
  screens::ButtonSound();
}

void UiLose::OnClickBtnRevive() {
  // A full ring means the time is up, so the tap is ignored even if the button is still there.
  if (imgSkipLevelBg && imgSkipLevelBg->fillAmount() == 1.f) return;
  if (!reviving_ && videoTap_.Allow()) {
    // The video outlasts this call, and the screen may be destroyed or closed meanwhile; the
    // callback checks for both.
    eng::Ref<UiLose> self = this;
    screens::ShowRewardVideo("video_reward_revive", screens::Once([self](int) {
                               // One revive per opening, however many rewards arrive.
                               if (!self || self->reviving_ || !self->IsShow()) return;
                               self->reviving_ = true;
                               self->StartCoroutine(self->IEWaitRevive());
                             }));
  }
  screens::ButtonSound();
}

eng::Routine UiLose::IEWaitRevive() {
  // The short wait comes first, then the revive, and the screen closes last.
  co_await eng::WaitForSeconds(0.2f);
  if (PlayState* gm = screens::Game()) gm->Revive();
  OnBackPressed();
}

UiLose* UiLose::Build(eng::ui::RectTransform* parent) {
  using namespace game::ui;
  eng::ui::RectTransform* root = MakeScreenRoot("UiLose", parent);
  Backdrop(root, eng::gfx::Hex(0x1a0b14, 0.78f));
  eng::ui::Text* title = Label("Title", root, "LEVEL FAILED", 120, palette::kRed, {0.5f, 1.f}, {0, -420}, {1000, 160});
  title->outlineDistance = 8;
  Label("Sub", root, "REVIVE AND KEEP FIGHTING?", 54, palette::kWhite, {0.5f, 1.f}, {0, -560}, {1000, 80});

  ButtonParts revive = MakeButton("BtnSkipLevel", root, "btn_round_orange", {0.5f, 0.5f}, {0, 120}, {420, 420});
  revive.image->type = eng::ui::ImageType::Simple;
  ImageNode("RingBg", revive.rt, "ring_bg", {0.5f, 0.5f}, {0, 6}, {500, 500});
  eng::ui::Image* ring =
      ImageNode("ImgSkipLevelBg", revive.rt, "ring", {0.5f, 0.5f}, {0, 6}, {500, 500}, palette::kGold);
  ring->type = eng::ui::ImageType::Filled;
  ring->fillMethod = eng::ui::FillMethod::Radial360;
  ring->fillOrigin = 2;
  ring->fillClockwise = true;
  ring->SetFillAmount(0.f);
  ImageNode("Video", revive.rt, "icon_video", {0.5f, 0.5f}, {0, 60}, {170, 128});
  Label("Caption", revive.rt, "REVIVE", 80, palette::kWhite, {0.5f, 0.5f}, {0, -80}, {380, 100});

  ButtonParts retry = MakeButton("BtnRetry", root, "btn_blue", {0.5f, 0.5f}, {0, -360}, {520, 170}, "RETRY", 76);
  MoreGamePanel::Build(root, {0, 200}, {1000, 230});

  // Fields are filled before FinishScreen wakes the component, because Awake attaches click
  // handlers only to buttons that are already set.
  auto* lose = root->gameObject()->AddComponent<UiLose>();
  lose->btnRetry = retry.button;
  lose->btnSkipLevel = revive.button;
  lose->imgSkipLevelBg = ring;
  FinishScreen(root, false);
  return lose;
}

}  // namespace game
