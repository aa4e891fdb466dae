/*
 * Covers the screen while something is awaited, and comes down by hand or by timer. Show starts a
 * coroutine and keeps its handle in timeOutDisposable; Hide stops that coroutine, while TimeOut
 * ends by calling Hide and then the caller's action. Build makes the cover hidden and registers it
 * as the singleton unless it is marked isDestroy.
 */
#include "game/ui/WaitingCanvas.h"

#include "engine/core/Time.h"
#include "game/ui/UiKit.h"

namespace game {

void WaitingCanvas::OnAwake() {
  if (isDestroy) return;
  Init();
  if (!isShow_) Hide();
}

void WaitingCanvas::CancelTimeout() {
  if (timeOutDisposable.id != 0) StopCoroutine(timeOutDisposable);
  timeOutDisposable = {};
}

void WaitingCanvas::Show(const std::string& txt, std::function<void()> timeoutAction, float timeout) {
  // Set before SetActive, so that an OnAwake run by the activation sees a shown cover and leaves
  // it up.
  isShow_ = true;
  CancelTimeout();
  if (text) text->SetText(txt);
  gameObject()->SetActive(true);
  transform()->SetAsLastSibling();
  timeOutDisposable = StartCoroutine(TimeOut(std::move(timeoutAction), timeout));
}

eng::Routine WaitingCanvas::TimeOut(std::function<void()> action, float seconds) {
  co_await eng::WaitForSecondsRealtime(seconds);
  // The handle is cleared first because Hide cancels a pending time-out: with the handle still
  // set, it would stop this very routine before the action ran.
  timeOutDisposable = {};
  Hide();
  if (action) action();
}

void WaitingCanvas::Hide() {
  if (!gameObject() || gameObject()->destroyPending()) return;
  CancelTimeout();
  gameObject()->SetActive(false);
  isShow_ = false;
}

void WaitingCanvas::Update() {
  if (spinner)
    spinner->transform()->SetLocalEulerAngles({0.f, 0.f, -360.f * static_cast<float>(eng::Time::unscaledTime())});
}

WaitingCanvas* WaitingCanvas::Build(eng::ui::RectTransform* parent) {
  using namespace game::ui;
  eng::ui::RectTransform* root = MakeScreenRoot("WaitingCanvas", parent);
  Backdrop(root, eng::gfx::Hex(0x0b1020, 0.8f));
  eng::ui::RectTransform* spin = Node("Spinner", root, {0.5f, 0.5f}, {0, 60}, {200, 200});
  AddImage(spin, "icon_spinner");
  eng::ui::Text* label = Label("Text", root, "", 64, palette::kWhite, {0.5f, 0.5f}, {0, -120}, {900, 120});
  auto* w = root->gameObject()->AddComponent<WaitingCanvas>();
  w->text = label;
  w->spinner = spin;
  FinishScreen(root, false);
  // Hidden, it is not found by a scene search: register it now.
  if (!w->isDestroy) SetInstance(w);
  return w;
}

}  // namespace game
