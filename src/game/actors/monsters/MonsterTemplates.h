#pragma once
// Monster templates built in code: articulated giants of primitives with an
// animated skeleton, a ragdoll puppet whose bodies are the hit colliders
// (layer 14, named like the severable pieces), the severable pieces, an
// animator controller with every clip the behaviour names, a health bar and
// a navigation agent; plus the objects monsters throw and drop.
//
// Names: "Vezor", "Mommy", "Titan", "TitanRed", "TitanBlue", "FlyVezor",
// "CoinVezor", "ArmorVezor", "ThrowObject", "Bomb". Each call builds a new
// template root (kept in the template store); callers cache them. Shared
// sub-templates (explosions, coin burst, broken armour) are built once per
// engine.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx2d/Color.h"
#include "game/data/DataTypeEnemyIcon.h"

namespace eng {
class GameObject;
}

namespace game {

// Colours and proportions of one monster look.
struct MonsterLook {
  eng::gfx::Color skin, belly, accent, eye;
  float height = 1.f;  // overall scale, 1 = about 6.3 m tall
  float girth = 1.f;   // width of torso and limbs
  float arms = 1.f;    // arm length
  float head = 1.f;    // head size
  bool horns = false;
  bool tail = false;
};

// Scale of every kind's look over the plain proportions.
inline constexpr float kGiant = 1.8f;

// The look of each warning-icon type (distinct colours and proportions).
MonsterLook LookOf(TypeEnemyIcon type);

// The look a monster template of that name is built with; nullopt for a
// name that is no walking monster.
std::optional<MonsterLook> LookOfTemplate(std::string_view name);

// The names BuildMonsterTemplate knows.
const std::vector<std::string>& MonsterTemplateNames();

// A new template of that name; null (logged) for an unknown name.
eng::GameObject* BuildMonsterTemplate(std::string_view name);

// A walking monster of one warning-icon look (for previews and icon renders).
eng::GameObject* BuildLookTemplate(TypeEnemyIcon type);

}  // namespace game
