#pragma once
// The controller of one level scene: registers the level with the game
// controller, sets its time limit and sky, generates the population of levels
// above 20, keeps the live counters and turns the first terminal event of an
// attempt into the level's result.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/core/Enums.h"
#include "game/core/LevelState.h"
#include "game/data/DataTypeEnemyIcon.h"

namespace game {

class BaseEnemy;
class BaseHostage;
class DataMapTranform;

class LevelManager : public eng::Component, public LevelState {
  ENG_COMPONENT(LevelManager)
 public:
  // ---- Scene set-up ----
  SkyboxTopic skyboxTopic = SkyboxTopic::CrowdCity;
  TypeEnemyIcon newtypeEnemyIcon = TypeEnemyIcon::Vezor;
  std::vector<eng::Ref<DataMapTranform>> dataMapTranforms;  // spawn layouts, by topic
  std::vector<eng::Ref<BaseEnemy>> EnenmyInLevelList;
  std::vector<eng::Ref<BaseHostage>> HostageInLevelList;
  std::vector<eng::Ref<eng::GameObject>> EnemyData;  // generator templates
  std::vector<eng::Ref<eng::GameObject>> HostageData;
  std::vector<eng::Ref<eng::GameObject>> BuildingData;
  bool IsSlowMotion = false;    // the last kill plays in slow motion
  bool IsBonusLevel = false;    // levels above 20 use the bonus generator
  bool IsShowWarning = false;   // show the new-monster warning when play starts
  int TimeLimit = 61;           // seconds on the countdown; set at start-up
  int HostageDeathLimit = 0;    // lost when the living hostages fall to this
  int EnemyAmount = 0;          // monsters still alive
  int HostageAmount = 0;        // hostages still alive
  int DamageNormalBullet = 30;  // damage of one rifle bullet in this level

  // ---- Runtime ----
  bool IsLastShot = false;  // a rifle hit killed the last monster of a slow-motion level
  LevelResult Result() const { return result_; }

  void Start() override;
  virtual void StartLevel();
  void EndGame(LevelResult levelResult) override;
  void Revive();
  void UpdateInfoUI(InfoType infoType) override;
  void ShowEnemyPopup();
  void GenerateMap();
  void GenerateBonusMap();
  void GenerateObject(int amount, const std::vector<eng::Ref<eng::GameObject>>& objectData,
                      const std::vector<eng::Ref<eng::Transform>>& objectTranformData, GenType genType);
  void LoadSkyboxFollowLevelTopic();

  bool endGame() const { return _endGame; }
  int enemyDefaultAmount() const { return _enemyDefaultAmount; }
  int hostageDefaultAmount() const { return _hostageDefaultAmount; }

  // ---- LevelState, over the fields above ----
  int EnemiesLeft() const override { return EnemyAmount; }
  void SetEnemiesLeft(int amount) override { EnemyAmount = amount; }
  int HostagesLeft() const override { return HostageAmount; }
  void SetHostagesLeft(int amount) override { HostageAmount = amount; }
  int HostageLossLimit() const override { return HostageDeathLimit; }
  size_t EnemyCount() const override { return EnenmyInLevelList.size(); }
  EnemyHitTarget* EnemyAt(size_t index) const override;
  int HostageNumber(const BaseHostage* hostage) const override;
  int RifleDamage() const override { return DamageNormalBullet; }
  bool SlowMotionLevel() const override { return IsSlowMotion; }
  bool LastShotRunning() const override { return IsLastShot; }
  void SetLastShotRunning(bool running) override { IsLastShot = running; }

  void Fields(eng::FieldVisitor& v) override;

 private:
  eng::Routine FlickingEnemyPopup(eng::GameObject* warningPopup, eng::GameObject* enemyImg);
  DataMapTranform* Layout() const;
  void ReservePhysics();

  bool _endGame = false;
  int _enemyDefaultAmount = 0;
  int _hostageDefaultAmount = 0;
  LevelResult result_ = LevelResult::NotDecided;
  double startTime_ = 0;  // game time play started (for the trace)
  int shotsAtStart_ = 0;  // the player's shots before play started
};

}  // namespace game
