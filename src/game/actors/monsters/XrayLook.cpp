/*
 * Writes the chosen x-ray look into monster materials and repeats it whenever the comfort settings
 * change, through one shared list of weak references that keeps no material alive.
 */
#include "game/actors/monsters/XrayLook.h"

#include <algorithm>
#include <vector>

namespace game {

void ApplyXrayLook(eng::Material& m, XrayLook look) {
  static const int hatch = eng::PropertyToID("_XrayHatch");
  if (look == XrayLook::Hatched) {
    m.SetVector(eng::props::XrayColor, glm::vec4(xray::kHatchLight));
    m.SetVector(eng::props::XrayInverseColor, glm::vec4(xray::kHatchDark));
    m.SetFloat(hatch, xray::kHatchPeriod);
    return;
  }
  m.SetVector(eng::props::XrayColor, glm::vec4(1.f, 0.f, 0.f, 1.f));
  m.SetVector(eng::props::XrayInverseColor, glm::vec4(0.5754716f, 0.5754716f, 0.5754716f, 0.f));
  m.SetFloat(eng::props::XRayIntensity, 3.f);
  // Overwrites the stripe period an earlier Hatched call may have left on this material.
  m.SetFloat(hatch, 0.f);
}

namespace {
std::vector<std::weak_ptr<eng::Material>>& Followers() {
  static std::vector<std::weak_ptr<eng::Material>> list;
  // Static, so the listener is added once, on the first call, however many materials register.
  static const bool hooked = [] {
    ComfortSettings::Changed().Add([](const ComfortSettings& s) {
      for (auto& w : list)
        if (auto m = w.lock()) ApplyXrayLook(*m, s.xrayLook);
    });
    return true;
  }();
  (void)hooked;
  return list;
}
}  // namespace

void FollowXrayLook(const std::shared_ptr<eng::Material>& m) {
  if (!m) return;
  auto& list = Followers();
  // Expired entries are dropped only here; the listener just skips them.
  std::erase_if(list, [](const std::weak_ptr<eng::Material>& w) { return w.expired(); });
  list.push_back(m);
  // Under Classic a new material keeps the values it came with until the settings next change.
  if (ComfortSettings::Current().xrayLook != XrayLook::Classic) ApplyXrayLook(*m, ComfortSettings::Current().xrayLook);
}

}  // namespace game
