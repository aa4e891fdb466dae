/*
 * Translates between layer numbers, names and bit masks through one table built at compile time
 * and indexed by layer number; names must match exactly, including case and spaces.
 */
#include "engine/physics/Layers.h"

#include <array>

#include "engine/core/Log.h"

namespace eng {
namespace {

constexpr std::array<std::string_view, layers::kCount> MakeNames() {
  // Value-initialised, so numbers without a name, such as 3, hold an empty view.
  std::array<std::string_view, layers::kCount> n{};
  n[layers::Default] = "Default";
  n[layers::TransparentFX] = "TransparentFX";
  n[layers::IgnoreRaycast] = "Ignore Raycast";
  n[layers::Water] = "Water";
  n[layers::UI] = "UI";
  n[layers::Ground] = "Ground";
  n[layers::Hostage] = "Hostage";
  n[layers::Sky] = "Sky";
  n[layers::Bullet] = "Bullet";
  n[layers::BrickKiller] = "BrickKiller";
  n[layers::Radgoll] = "Radgoll";
  n[layers::BodyPart] = "BodyPart";
  n[layers::HostageKiller] = "HostageKiller";
  n[layers::Core] = "Core";
  n[layers::Brick] = "Brick";
  n[layers::Armor] = "Armor";
  n[layers::Prop] = "Prop";
  return n;
}

constexpr std::array<std::string_view, layers::kCount> kNames = MakeNames();

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // An empty name would otherwise match the first unnamed slot, layer 3.
  if (name.empty()) return -1;
  for (int i = 0; i < layers::kCount; ++i)
    if (kNames[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string_view LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= layers::kCount) return {};
  return kNames[static_cast<size_t>(layer)];
}

// "Water" and "Ground" give 16 + 256 = 272 (bits 4 and 8); an empty list, or one of unknown names
// only, gives 0, which selects no layer.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (std::string_view n : names) {
    int l = NameToLayer(n);
    if (l < 0) {
      Log::Warning(Str("LayerMask.GetMask: no layer is named '", n, "'"));
      continue;
    }
    mask |= Bit(l);
  }
  return mask;
}

}  // namespace eng
