#pragma once
// Animator parameter hashes of the character actions, computed once.
#include <string_view>

namespace game {

// Names of animator parameters.
enum class CharacterAction {
  Attack = 0,
  Tremble = 1,
  Victory = 2,
  Run = 3,
  Idle = 4,
  Die = 5,
  Action = 6,
  Skill = 7,
  Taunt = 8,
  TauntOption = 9,
  Jumping = 10,
  StartJump = 11,
  IsTauntAfterAttack = 12,
  VictoryAction = 13,
  IsLoopVictory = 14,
  RandomValue = 15,
  Jump = 16,
};

class CharacterAnimatorHashedKey {
 public:
  static constexpr int kCount = 17;
  // The parameter name of the action ("Run"); "" for a value out of range.
  static std::string_view Name(CharacterAction action);
  // The animator hash of that name, cached after the first call.
  static int ToAnimatorHashedKey(CharacterAction action);
};

}  // namespace game
