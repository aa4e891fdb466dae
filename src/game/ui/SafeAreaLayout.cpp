#include "game/ui/SafeAreaLayout.h"

#include <algorithm>

#include "game/services/ads/AdOverlay.h"
#include "platform/Platform.h"

namespace game {

eng::ui::UiSystem::Insets SafeAreaLayout::InsetsFor(glm::vec2 screen) {
  eng::ui::UiSystem::Insets in;
  // A top inset of more than a third of the screen is a fault of its source.
  in.top = std::clamp(platform::Platform::Services().safeAreaTop, 0.f, screen.y / 3.f);
  if (const AdOverlay* overlay = AdOverlay::Instance()) in.bottom = overlay->BannerStripPixels(screen.x);
  return in;
}

void SafeAreaLayout::Apply() {
  eng::ui::UiSystem* ui = eng::ui::UiSystem::Current();
  if (!ui) return;
  const eng::ui::UiSystem::Insets in = InsetsFor(ui->screenSize());
  if (!(in == ui->safeInsets())) ui->SetSafeInsets(in);
}

}  // namespace game
