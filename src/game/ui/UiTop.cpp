#include "game/ui/UiTop.h"

namespace game {

void UiTop::SetInfoText(int index, const std::string& text) {
  if (index >= 0 && index < static_cast<int>(infoTexts_.size())) infoTexts_[static_cast<size_t>(index)] = text;
}

const std::string& UiTop::InfoText(int index) const {
  static const std::string empty;
  return index >= 0 && index < static_cast<int>(infoTexts_.size()) ? infoTexts_[static_cast<size_t>(index)] : empty;
}

void UiTop::HideUI(bool isShow) {
  SetShown(coinPanel, isShow);
  SetShown(ReplayBtn, isShow);
}

}  // namespace game
