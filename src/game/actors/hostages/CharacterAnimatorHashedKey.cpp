/*
 * Maps an action to its animator parameter name and hash, with the enum value serving as the index
 * into one name table and two function-local cache arrays.
 */
#include "game/actors/hostages/CharacterAnimatorHashedKey.h"

#include <array>

#include "engine/anim/Animator.h"

namespace game {

namespace {
// Position alone ties a name to its action, so the order must match the enum: Run = 3 reads the
// fourth entry.
constexpr std::array<std::string_view, CharacterAnimatorHashedKey::kCount> kNames = {
    "Attack",
    "Tremble",
    "Victory",
    "Run",
    "Idle",
    "Die",
    "Action",
    "Skill",
    "Taunt",
    "TauntOption",
    "Jumping",
    "StartJump",
    "IsTauntAfterAttack",
    "VictoryAction",
    "IsLoopVictory",
    "RandomValue",
    "Jump",
};

size_t Index(CharacterAction action) { return static_cast<size_t>(static_cast<int>(action)); }
bool Valid(CharacterAction action) {
  const int i = static_cast<int>(action);
  return i >= 0 && i < CharacterAnimatorHashedKey::kCount;
}
}  // namespace

std::string_view CharacterAnimatorHashedKey::Name(CharacterAction action) {
  return Valid(action) ? kNames[Index(action)] : std::string_view{};
}

int CharacterAnimatorHashedKey::ToAnimatorHashedKey(CharacterAction action) {
  static std::array<int, kCount> hashes{};
  static std::array<bool, kCount> known{};
  if (!Valid(action)) return eng::Animator::StringToHash("");
  const size_t i = Index(action);
  // A separate flag marks filled slots, so a hash that happens to be 0 is not recomputed.
  if (!known[i]) {
    hashes[i] = eng::Animator::StringToHash(kNames[i]);
    known[i] = true;
  }
  return hashes[i];
}

}  // namespace game
