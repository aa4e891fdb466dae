#pragma once
// Templates of the hostages and of the coin pieces, built in code once per
// engine and kept in its template store:
//   "Hostage"            a small person that stands or hides (layer 9)
//   "HostageOnBuilding"  the same, standing on a roof
//   "CoinBurst"          the coin carrier's burst (a CoinRagdoll, back to the
//   pool after 5 s) "EnemyCoin"          one spinning coin "CoinTextUI" the
//   floating "+N" of a landed coin
#include <string_view>
#include <vector>

#include "engine/anim/RagdollDesc.h"

namespace eng {
class GameObject;
}

namespace game {

// Registers the component types of these templates, so level files may
// name them and override their fields.
void RegisterHostageComponents();

class HostageTemplates {
 public:
  static constexpr std::string_view kHostage = "Hostage";
  static constexpr std::string_view kHostageOnBuilding = "HostageOnBuilding";
  static constexpr std::string_view kCoinBurst = "CoinBurst";
  static constexpr std::string_view kEnemyCoin = "EnemyCoin";
  static constexpr std::string_view kCoinTextUI = "CoinTextUI";

  // The template of that name (built on first use in the current engine);
  // null for another name.
  static eng::GameObject* Get(std::string_view name);
  static const std::vector<std::string_view>& Names();

  // The hostage's ragdoll: one body per main bone, on layer 9.
  static eng::RagdollDesc HostageRagdoll();
};

}  // namespace game
