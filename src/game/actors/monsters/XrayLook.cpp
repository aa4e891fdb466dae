/*
 * Writes one of two x-ray looks into a material's shader properties and reapplies it to registered
 * materials when the comfort settings change. Registration holds weak references, so it never
 * keeps a material alive.
 */
#include "game/actors/monsters/XrayLook.h"

#include <algorithm>
#include <vector>

#include "game/core/RunServices.h"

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
  // Zero clears the period an earlier Hatched call may have left on this material.
  m.SetFloat(hatch, 0.f);
}

namespace {
// The run's materials that follow the x-ray look, with their hook on the
// run's comfort settings.
struct Followers {
  std::vector<std::weak_ptr<eng::Material>> list;
  Followers() {
    ComfortSettings::Changed().Add([this](const ComfortSettings& s) {
      // Expired entries are only skipped here; the next registration removes them.
      for (auto& w : list)
        if (auto m = w.lock()) ApplyXrayLook(*m, s.xrayLook);
    });
  }
};
}  // namespace

void FollowXrayLook(const std::shared_ptr<eng::Material>& m) {
  if (!m) return;
  // Without a Followers service the material still gets the current look below, but no later
  // changes.
  if (Followers* followers = RunServices::Find<Followers>()) {
    auto& list = followers->list;
    std::erase_if(list, [](const std::weak_ptr<eng::Material>& w) { return w.expired(); });
    list.push_back(m);
  }
  // Under Classic a new material keeps the x-ray values it came with until a settings change
  // reaches it.
  if (ComfortSettings::Current().xrayLook != XrayLook::Classic) ApplyXrayLook(*m, ComfortSettings::Current().xrayLook);
}

}  // namespace game
