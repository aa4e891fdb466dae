#pragma once
// The autoplay bot: plays the game as a person would, only through pointer
// events. On the lobby, win and lose screens it taps the real buttons (found
// from their on-screen rectangles); in play it presses the tap area, drags
// the view onto a monster's neck, waits for the scope to open and lifts the
// finger to fire. It decides whom to shoot by which monster is closest to
// killing a hostage.
//
// Skills: Perfect aims exactly (leading a moving target by one frame) and
// reacts at once; Average aims with noise, reacts late, pursues the target
// like a hand does and now and then shoots the monster nearest the
// crosshair instead of the most dangerous one. Both are seeded.
//
// The bot owns no game object: each frame after engine.Frame() the runner
// calls Tick(), which reads the game's state and queues input for the next
// frame.
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"

namespace eng {
class GameObject;
class Collider;
namespace ui {
class Button;
class UiSystem;
}  // namespace ui
}  // namespace eng

namespace game {
class BaseEnemy;
class GameManager;
class LevelManager;
class PlayerController;
}  // namespace game

namespace game::bot {

enum class Skill { Perfect, Average };

// Reflexes and hands of one skill. Times are seconds of game time.
struct SkillProfile {
  float reactionMin = 0.f, reactionMax = 0.f;  // before pressing for a new shot
  float aimNoiseDeg = 0.f;                     // std. deviation of the aim point's offset, degrees of view
  float pursuitGain = 1.f;                     // share of the remaining aim error corrected per frame (0..1]
  float maxTurnDegPerSec = 1e6f;
  float releaseToleranceDeg = 0.05f;             // release once the crosshair is this close to the aim point
  float settleTime = 0.f;                        // the crosshair must stay on the aim point this long
  float wrongTargetChance = 0.f;                 // chance of taking the monster nearest the crosshair
  bool leadTarget = true;                        // aim where the target will be when the shot is fired
  float tapDelayMin = 0.1f, tapDelayMax = 0.1f;  // before tapping a screen button
};

SkillProfile ProfileFor(Skill skill);

// What the bot saw of one attempt at a level.
struct AttemptRecord {
  int level = 0;
  int attempt = 0;      // 1 = first attempt at this level
  int buildIndex = -1;  // the scene played
  bool win = false;
  float time = 0.f;  // seconds of game time from the start of play to the result
  int shots = 0;
  int kills = 0;
  int enemies = 0;
  int hostagesAlive = 0;
  int hostages = 0;
  int revives = 0;
  bool slowMotionShown = false;  // the last kill played under the bullet camera
};

class AutoPlayer {
 public:
  AutoPlayer(Skill skill, uint64_t seed, eng::ui::UiSystem& ui);

  // Test settings.
  int passiveAttempts = 0;  // the first N attempts of every level fire no shot
  int revivesWanted = 0;    // on a loss, take the revive video this many times per level
  int expectedLevel = -1;   // the normal level to play next (-1: whatever the lobby shows)

  // One frame of decisions; call after each engine frame.
  void Tick();

  // Attempts finished since the last call (their lines are ready to print).
  std::vector<AttemptRecord> TakeFinished();

  // Play is running and the bot is in an attempt.
  bool inAttempt() const { return attemptOpen_; }
  double attemptStartTime() const { return attemptStart_; }

 private:
  enum class Aim { Idle, Pressed, Released };

  // ---- Screens ----
  bool HandleScreens(GameManager& gm);
  bool TapButton(eng::ui::Button* button);

  // ---- Play ----
  void Play(LevelManager& lm, PlayerController& pc);
  BaseEnemy* ChooseTarget(LevelManager& lm, PlayerController& pc);
  bool AimPoint(BaseEnemy& enemy, glm::vec3& point, std::string* partName);
  bool Reachable(PlayerController& pc, const glm::vec3& point) const;
  // The pointer motion that turns the view by (pitch, yaw) degrees at the next drag event.
  glm::vec2 DragFor(PlayerController& pc, float pitchDeg, float yawDeg) const;
  bool CrosshairOn(PlayerController& pc, BaseEnemy& enemy, std::string* partName) const;
  bool PressPoint(PlayerController& pc, glm::vec2& at) const;
  void PointerDown();
  void PointerMove();
  void PointerUp();
  void Release();
  void CancelPress();

  // ---- Attempt bookkeeping ----
  void BeginAttempt(LevelManager& lm);
  void FinishAttempt(bool win);

  float Uniform(float a, float b);
  float Normal(float sigma);

  Skill skill_;
  SkillProfile prof_;
  std::mt19937_64 rng_;
  eng::ui::UiSystem& ui_;

  // Screens.
  double nextTapAt_ = 0;    // real time before which no button is tapped
  double screenSeen_ = -1;  // real time the current screen was first seen
  const void* screenKey_ = nullptr;

  // Play.
  Aim aim_ = Aim::Idle;
  eng::Ref<BaseEnemy> target_;
  glm::vec2 pointer_{0.f};
  glm::vec2 pressAt_{0.f};
  bool dragging_ = false;
  double readyAt_ = 0;  // game time before which the bot does not press
  double pressedAt_ = 0;
  double onTargetSince_ = -1;
  glm::vec2 noise_{0.f};  // aim offset for this shot (pitch, yaw), degrees
  glm::vec3 lastAimPoint_{0.f};
  bool haveLastAim_ = false;
  double blockedSince_ = -1;
  std::vector<std::pair<eng::Ref<BaseEnemy>, double>> skipUntil_;  // targets set aside for a while

  // Attempt.
  bool attemptOpen_ = false;
  bool resultSeen_ = false;
  bool wasStarted_ = false;
  double attemptStart_ = 0;
  float resultTime_ = 0.f;
  int level_ = 0;
  int attemptNo_ = 0;
  int buildIndex_ = -1;
  int shots_ = 0;
  int revives_ = 0;
  bool slowMotion_ = false;
  eng::Ref<LevelManager> attemptLevel_;
  std::vector<AttemptRecord> finished_;
};

}  // namespace game::bot
