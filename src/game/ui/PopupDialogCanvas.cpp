/*
 * Shows one message at a time on a dialog that is built once, hidden, and then reused. Show sets
 * the text and raises the dialog above its siblings; Hide, also wired to the close button,
 * deactivates it. Build registers the instance itself, so callers can reach the dialog before it
 * has ever been active.
 */
#include "game/ui/PopupDialogCanvas.h"

#include "game/ui/ScreenServices.h"
#include "game/ui/UiKit.h"

namespace game {

void PopupDialogCanvas::OnAwake() {
  if (isDestroy) return;
  Init();
  if (!isShow_) Hide();
  if (btnClose) btnClose->onClick.AddListener([this] { Hide(); });
}

void PopupDialogCanvas::Show(const std::string& txt) {
  // Set before the object is activated: if activation runs OnAwake for the first time, the flag
  // keeps it from hiding the dialog again.
  isShow_ = true;
  if (text) text->SetText(txt);
  gameObject()->SetActive(true);
  transform()->SetAsLastSibling();
}

void PopupDialogCanvas::Hide() {
  if (!gameObject() || gameObject()->destroyPending()) return;
  gameObject()->SetActive(false);
  isShow_ = false;
  screens::ButtonSound();
}

PopupDialogCanvas* PopupDialogCanvas::Build(eng::ui::RectTransform* parent) {
  using namespace game::ui;
  eng::ui::RectTransform* root = MakeScreenRoot("PopupDialogCanvas", parent);
  Backdrop(root);
  eng::ui::RectTransform* panel = Node("Panel", root, {0.5f, 0.5f}, {0, 40}, {860, 520});
  AddImage(panel, "panel");
  eng::ui::Text* label = Label("Text", panel, "", 84, palette::kWhite, {0.5f, 0.5f}, {0, 90}, {760, 160});
  label->bestFit = true;
  label->maxSize = 84;
  label->minSize = 40;
  ButtonParts ok = MakeButton("BtnClose", panel, "btn_green", {0.5f, 0.f}, {0, 130}, {420, 170}, "OK", 76);
  auto* d = root->gameObject()->AddComponent<PopupDialogCanvas>();
  d->text = label;
  d->btnClose = ok.button;
  FinishScreen(root, false);
  // Hidden, it is not found by a scene search: register it now.
  if (!d->isDestroy) SetInstance(d);
  return d;
}

}  // namespace game
