/*
 * Turns the interface as drawn right now into a JSON object and can store it as a text file.
 * UiDump asks the UI system for the drawn elements, adds screen size, safe area and banner strip,
 * and converts each element to one entry; WriteUiDump wraps that with file handling and error
 * reporting.
 */
#include "game/ui/UiDump.h"

#include <fstream>

#include "engine/core/GameObject.h"
#include "game/services/ads/AdOverlay.h"

namespace game {
namespace {

nlohmann::ordered_json Box(float x, float y, float w, float h) { return nlohmann::ordered_json::array({x, y, w, h}); }

const char* KindName(eng::ui::UiSystem::DrawnElement::Kind k) {
  using K = eng::ui::UiSystem::DrawnElement::Kind;
  switch (k) {
    case K::Text: return "text";
    case K::Button: return "button";
    case K::Image: break;
  }
  return "image";
}

}  // namespace

nlohmann::ordered_json UiDump(eng::ui::UiSystem& ui) {
  const std::vector<eng::ui::UiSystem::DrawnElement> drawn = ui.CollectDrawn();
  const glm::vec2 size = ui.screenSize();
  const eng::ui::Rect safe = ui.SafeArea();
  nlohmann::ordered_json out;
  out["size"] = {size.x, size.y};
  // The safe area is measured from the bottom, the output from the top. With a height of 1920, y
  // 40 and height 1800, yMax is 1840 and the written y is 80.
  out["safe"] = Box(safe.x, size.y - safe.yMax(), safe.width, safe.height);
  // Set up front so the key is present, as null, even when no banner element turns up below.
  out["banner"] = nullptr;
  const AdOverlay* overlay = AdOverlay::Instance();
  eng::GameObject* banner = overlay && overlay->BannerShown() ? overlay->banner.get() : nullptr;
  nlohmann::ordered_json elements = nlohmann::ordered_json::array();
  for (const auto& e : drawn) {
    // Entries whose object is gone have no name to report and are skipped.
    if (!e.object) continue;
    if (banner && e.object.get() == overlay->bannerBackground->gameObject())
      out["banner"] = Box(e.rect.x, e.rect.y, e.rect.w, e.rect.h);
    nlohmann::ordered_json j;
    j["screen"] = e.screen ? e.screen->name : e.object->name;
    j["name"] = e.object->name;
    j["kind"] = KindName(e.kind);
    j["rect"] = Box(e.rect.x, e.rect.y, e.rect.w, e.rect.h);
    if (e.kind == eng::ui::UiSystem::DrawnElement::Kind::Text) j["text"] = e.text;
    elements.push_back(std::move(j));
  }
  out["elements"] = std::move(elements);
  return out;
}

bool WriteUiDump(eng::ui::UiSystem& ui, const std::string& path, std::string* error) {
  std::ofstream f(path, std::ios::trunc);
  if (!f) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  f << UiDump(ui).dump(1) << "\n";
  f.close();
  // Buffered output may fail only when flushed, so the stream is checked again after close.
  if (!f) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace game
