/*
 * Takes a level scene from loading to its result. Start fixes the time limit, registers the level
 * with PlayState and, from level 21 on, draws a random population from templates and spawn
 * layouts; only after that does it record the starting counts that the top bar, the trace and
 * Revive rely on. StartLevel opens play and notes the time and shot baselines. EndGame then
 * accepts one result per attempt, until Revive reopens the level. The top bar and the player
 * belong to the main scene's rig, so they are looked up when needed and may be absent.
 */
#include "game/level/LevelManager.h"

#include <charconv>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletAllocator.h"
#include "engine/physics/Physics.h"
#include "game/actors/hostages/BaseHostage.h"
#include "game/actors/monsters/BaseEnemy.h"
#include "game/actors/monsters/EnemyKinds.h"
#include "game/combat/CameraController.h"
#include "game/combat/PlayerController.h"
#include "game/combat/PlayerRig.h"
#include "game/core/PlayState.h"
#include "game/core/Trace.h"
#include "game/data/DataLevel.h"
#include "game/data/PlayerDataManager.h"
#include "game/level/DataMapTranform.h"
#include "game/level/LevelHud.h"
#include "game/level/PrefabStorage.h"

namespace game {

namespace {
// "3/8": short enough for the string's own storage, so a kill or a
// casualty in play allocates nothing.
std::string Fraction(int n, int of) {
  // The longest int, -2147483648, takes 11 characters, so two of them and the slash need 23 of the
  // 24.
  char buf[24];
  char* end = std::to_chars(buf, buf + 11, n).ptr;
  *end++ = '/';
  end = std::to_chars(end, buf + sizeof buf, of).ptr;
  return std::string(buf, end);
}

// Draws from a to b, both ends included.
int Draw(int a, int b) { return eng::Random::Range(a, b + 1); }
// The main scene's rig, while a game controller is live.
PlayerRig* Rig() { return PlayState::Instance() ? PlayerRig::Get() : nullptr; }
// The top bar is held in the rig under another type, hence the cast. Null without a controller, a
// rig or a bar that implements LevelHud, so callers test it.
LevelHud* Top() {
  PlayerRig* rig = Rig();
  return rig ? dynamic_cast<LevelHud*>(rig->topBar.get()) : nullptr;
}
PlayerController* Player() {
  PlayerRig* rig = Rig();
  return rig ? rig->player.get() : nullptr;
}
}  // namespace

// TimeLimit is not visited, since Start sets it anew.
void LevelManager::Fields(eng::FieldVisitor& v) {
  v("skyboxTopic", skyboxTopic);
  v("newtypeEnemyIcon", newtypeEnemyIcon);
  v("dataMapTranforms", dataMapTranforms);
  v("EnenmyInLevelList", EnenmyInLevelList);
  v("HostageInLevelList", HostageInLevelList);
  v("EnemyData", EnemyData);
  v("HostageData", HostageData);
  v("BuildingData", BuildingData);
  v("IsSlowMotion", IsSlowMotion);
  v("IsBonusLevel", IsBonusLevel);
  v("IsShowWarning", IsShowWarning);
  v("HostageDeathLimit", HostageDeathLimit);
  v("EnemyAmount", EnemyAmount);
  v("HostageAmount", HostageAmount);
  v("DamageNormalBullet", DamageNormalBullet);
}

// An index past the end gives null rather than failing, as does an empty slot.
EnemyHitTarget* LevelManager::EnemyAt(size_t index) const {
  return index < EnenmyInLevelList.size() ? EnenmyInLevelList[index].get() : nullptr;
}

// Numbers count from 1, so the first hostage in the list is 1 and 0 means not in this level.
int LevelManager::HostageNumber(const BaseHostage* hostage) const {
  for (size_t i = 0; i < HostageInLevelList.size(); ++i)
    if (HostageInLevelList[i].get() == hostage) return static_cast<int>(i) + 1;
  return 0;
}

void LevelManager::Start() {
  PlayState* gm = PlayState::Instance();
  if (!gm) {
    eng::Log::Error("LevelManager started without a GameManager in the main scene");
    return;
  }
  _endGame = false;
  PlayerDataManager* data = gm->GetPlayerDataManager();
  // Level 20 already has the flat 30 seconds although its population is not generated; GenerateMap
  // may add to it from level 21.
  TimeLimit = gm->GetDataLevel().level <= 19 ? data->GetTime() : 30;
  if (CameraController* cam = PlayerRig::Get()->camera.get()) cam->transform()->SetPosition(glm::vec3(0, 11, -25));
  result_ = LevelResult::NotDecided;
  trace::g_level = gm->GetDataLevel().level;
  ReservePhysics();
  // Registration comes before generation, so from level 21 on the counters and lists do not yet
  // hold the generated population during this call.
  gm->OnLevelFinishedLoading(this);
  LoadSkyboxFollowLevelTopic();
  gm->SetLobbyPlayButtonShown(true);
  if (data->GetDataLevel().level >= 21) {
    if (IsBonusLevel)
      GenerateBonusMap();
    else
      GenerateMap();
  }
  // Must follow generation, which sets the amounts. These copies are the totals in "3/8", the base
  // for the kill count and the number of hostages Revive restores.
  _enemyDefaultAmount = EnemyAmount;
  _hostageDefaultAmount = HostageAmount;
}

namespace {

std::string_view TopicName(SkyboxTopic t) {
  switch (t) {
    case SkyboxTopic::CrowdCity: return "CrowdCity";
    case SkyboxTopic::Beach: return "Beach";
    case SkyboxTopic::Bonus: return "Bonus";
  }
  return "";
}

// A running total kept by the player, not a count per level; StartLevel stores it and EndGame
// subtracts it. With 40 at the start and 52 at the end, the level took 12 shots.
int ShotsFired() {
  PlayerController* pc = Player();
  return pc ? pc->ShotsFired : 0;
}

}  // namespace

void LevelManager::ReservePhysics() {
  // Every body of the level, bricks still waiting for their building to
  // break included: once loaded, play takes its bodies from kept blocks.
  std::vector<eng::Rigidbody*> bodies;
  eng::Engine::Get().FindObjectsOfType(bodies, true);
  eng::physics::ReserveForBodies(static_cast<int>(bodies.size()));
}

// Needs Start to have run: the trace reports the time limit and the generated amounts.
void LevelManager::StartLevel() {
  PlayState* gm = PlayState::Instance();
  if (gm) gm->SetInPlay(true);
  startTime_ = eng::Time::time();
  shotsAtStart_ = ShotsFired();
  if (trace::On() && gm) {
    const eng::Scene* scene = gameObject()->scene();
    trace::Emit(trace::Kind::LevelStart, {{"number", gm->GetDataLevel().level},
                                          {"kind", ToString(gm->GetDataLevel().levelType)},
                                          {"scene", scene ? std::string_view(scene->name()) : std::string_view()},
                                          {"map", TopicName(skyboxTopic)},
                                          {"enemies", EnemyAmount},
                                          {"hostages", HostageAmount},
                                          {"time_limit", TimeLimit}});
  }
}

void LevelManager::EndGame(LevelResult levelResult) {
  // The first terminal event decides. If the last monster dies and the countdown then runs out,
  // the second call stops here and the win stands.
  if (_endGame) return;
  result_ = levelResult;
  _endGame = true;
  if (trace::On()) {
    // The callers are the last monster's death, the hostage that tips the
    // casualty limit and the countdown; the counters tell them apart.
    const bool casualties = HostageAmount <= 0 || HostageAmount == HostageDeathLimit;
    // With a limit of 2, a loss at 2 living hostages is put down to "hostages" and a loss at 5 to
    // "time". A win is tested first, so the hostage count cannot change its cause.
    const std::string_view cause = levelResult == LevelResult::Win ? "monsters" : casualties ? "hostages" : "time";
    trace::Emit(trace::Kind::LevelEnd, {{"result", levelResult == LevelResult::Win ? "Win" : "Lose"},
                                        {"cause", cause},
                                        {"time", eng::Time::time() - startTime_},
                                        {"shots", ShotsFired() - shotsAtStart_},
                                        {"kills", _enemyDefaultAmount - EnemyAmount},
                                        {"enemies", _enemyDefaultAmount},
                                        {"hostages_alive", HostageAmount},
                                        {"hostages", _hostageDefaultAmount}});
  }
  if (PlayState* gm = PlayState::Instance()) gm->DelayedEndgame(levelResult);
}

// Reopens the same attempt. Clearing _endGame lets the next terminal event through, and the
// hostage counter returns to its starting value. Monsters are left alone, so kills made before the
// revive still count, as do the time and shot baselines.
void LevelManager::Revive() {
  result_ = LevelResult::NotDecided;
  _endGame = false;
  for (auto& h : HostageInLevelList)
    if (h) h->Revive();
  HostageAmount = _hostageDefaultAmount;
  UpdateInfoUI(InfoType::CASUALTY);
}

// A counter below zero leaves the last text standing.
void LevelManager::UpdateInfoUI(InfoType infoType) {
  LevelHud* top = Top();
  if (!top) return;
  if (infoType == InfoType::KILL && EnemyAmount >= 0)
    top->SetInfoText(1, Fraction(EnemyAmount, _enemyDefaultAmount));
  else if (infoType == InfoType::CASUALTY && HostageAmount >= 0)
    top->SetInfoText(2, Fraction(HostageAmount, _hostageDefaultAmount));
}

DataMapTranform* LevelManager::Layout() const {
  // The topic's enum value is the index, so the order of dataMapTranforms must match SkyboxTopic.
  // A negative value turns into a huge index and fails the same range test.
  size_t i = static_cast<size_t>(skyboxTopic);
  if (i >= dataMapTranforms.size() || !dataMapTranforms[i]) {
    eng::Log::Error(eng::Str("Level has no spawn layout for topic ", static_cast<int>(skyboxTopic)));
    return nullptr;
  }
  return dataMapTranforms[i].get();
}

// Relies on Start having found a PlayState. The amounts are drawn first, because the time limit
// depends on the number of monsters.
void LevelManager::GenerateMap() {
  PlayerDataManager* data = PlayState::Instance()->GetPlayerDataManager();
  DamageNormalBullet = Draw(25, 34);
  // The bag lives in the player data and outlasts this level. Each draw removes its number, so
  // from a fresh bag four generated levels get 2, 3, 4 and 5 monsters in random order before it
  // refills.
  std::vector<int>& bag = data->ListRandomAmountEnemy;
  if (bag.empty()) bag = {2, 3, 4, 5};
  int pick = eng::Random::Range(0, static_cast<int>(bag.size()));
  EnemyAmount = bag[static_cast<size_t>(pick)];
  bag.erase(bag.begin() + pick);
  HostageAmount = Draw(5, 7);
  int buildings = Draw(17, 24);
  // On the 30 seconds from Start, 3 monsters give 45, 4 give 60 and 5 give 75; 2 monsters stay at
  // 30.
  if (EnemyAmount >= 3 && EnemyAmount <= 5) TimeLimit += 15 * EnemyAmount - 30;
  DataMapTranform* l = Layout();
  if (!l) return;
  GenerateObject(EnemyAmount, EnemyData, l->EnemyTransformData, GenType::ENEMY);
  GenerateObject(HostageAmount, HostageData, l->HostageTransformData, GenType::HOSTAGE);
  GenerateObject(buildings, BuildingData, l->BuildingTransformData, GenType::BUILDING);
}

// Places monsters only; the time limit, bullet damage and hostage count stay as they were.
void LevelManager::GenerateBonusMap() {
  EnemyAmount = Draw(4, 5);
  DataMapTranform* l = Layout();
  if (!l) return;
  GenerateObject(EnemyAmount, EnemyData, l->EnemyTransformData, GenType::ENEMY);
}

// Places up to `amount` copies at random points. Templates may repeat within a call, but a spawn
// point is used once. Hostages and monsters also get a behaviour and a destination and join the
// level's lists; buildings are just placed.
void LevelManager::GenerateObject(int amount, const std::vector<eng::Ref<eng::GameObject>>& objectData,
                                  const std::vector<eng::Ref<eng::Transform>>& points, GenType genType) {
  DataMapTranform* l = Layout();
  if (!l || objectData.empty()) {
    if (objectData.empty() && amount > 0) eng::Log::Error("GenerateObject: no templates to draw from");
    return;
  }
  // P and T hold the indices still free in the spawn points and the monster targets; erasing a
  // drawn index prevents its reuse.
  std::vector<int> P, T;
  for (int i = 0; i < static_cast<int>(points.size()); ++i) P.push_back(i);
  for (int i = 0; i < static_cast<int>(l->EnemyTargetData.size()); ++i) T.push_back(i);
  eng::Scene* scene = gameObject()->scene();
  for (int n = 0; n < amount; ++n) {
    // A layout with too few points places what it can and reports the rest.
    if (P.empty()) {
      eng::Log::Error(eng::Str("GenerateObject: layout has only ", points.size(), " spawn points for ", amount));
      return;
    }
    int t = eng::Random::Range(0, static_cast<int>(objectData.size()));
    int pp = eng::Random::Range(0, static_cast<int>(P.size()));
    // Two steps: pp picks a place in P, and P holds the real index. With P = {0, 1, 3, 4}, pp = 2
    // means point 3.
    eng::Transform* point = points[static_cast<size_t>(P[static_cast<size_t>(pp)])].get();
    P.erase(P.begin() + pp);
    const eng::GameObject* tmpl = objectData[static_cast<size_t>(t)].get();
    if (!tmpl || !point) continue;
    eng::GameObject* copy = eng::Instantiate(*tmpl, point->position(), point->rotation());
    if (genType == GenType::HOSTAGE) {
      if (BaseHostage* h = copy->GetComponentInChildren<BaseHostage>()) {
        int r = Draw(1, 100);
        // 60 in 100 hide, the rest stand idle.
        h->SelectState(r <= 60 ? HostageStateSelection::HIDE : HostageStateSelection::IDLE);
        if (!l->HostageTargetData.empty()) {
          int d = eng::Random::Range(0, static_cast<int>(l->HostageTargetData.size()));
          h->SetUpDestination(l->HostageTargetData[static_cast<size_t>(d)].get());
        }
        HostageInLevelList.push_back(h);
      }
    } else if (genType == GenType::ENEMY) {
      if (BaseEnemy* e = copy->GetComponentInChildren<BaseEnemy>()) {
        int b = Draw(1, 100);
        int c = Draw(1, 100);
        // One draw splits the behaviour: 1 to 50 patrols, 51 to 80 does not attack, and 81 to 100
        // may become a thrower.
        if (b <= 50) {
          e->SelectState(StateSelection::PATROL);
          // 26 of the 50 values, 0 to 25, give KillAttack, so it is slightly likelier than
          // BreakAttack.
          int r = Draw(0, 49);
          e->attackType = r <= 25 ? AttackAnimType::KillAttack : AttackAnimType::BreakAttack;
        } else if (b <= 80) {
          e->SelectState(StateSelection::NO_ATTACK);
        } else if (skyboxTopic == SkyboxTopic::Beach || dynamic_cast<FlyVezor*>(e) || dynamic_cast<Titan*>(e) ||
                   dynamic_cast<Mommy*>(e) || t == 0) {
          // These kinds, the whole Beach topic and the first template in the list never get a
          // throw target.
          e->SelectState(StateSelection::NO_ATTACK);
        } else {
          e->SelectState(StateSelection::IDLE);
          // The target is the spawn point itself, not a building: GenerateMap places monsters
          // before buildings.
          if (!l->BuildingTransformData.empty()) e->SetUpThrowTarget(l->BuildingTransformData[0].get());
        }
        // Independent of the behaviour draw: 50 in 100 PART, 30 BOTH, 20 BODY.
        e->SelectDestroy(c <= 50 ? DestroySelection::PART : c <= 80 ? DestroySelection::BOTH : DestroySelection::BODY);
        if (!T.empty()) {
          int tp = eng::Random::Range(0, static_cast<int>(T.size()));
          e->SetUpDestination(l->EnemyTargetData[static_cast<size_t>(T[static_cast<size_t>(tp)])].get());
          T.erase(T.begin() + tp);
        } else {
          eng::Log::Error("GenerateObject: layout has fewer monster targets than monsters");
        }
        EnenmyInLevelList.push_back(e);
      }
    }
    // Ties the copy to the level's scene when it was created in another one.
    if (scene && copy->scene() != scene) eng::Engine::Get().MoveToScene(copy, *scene);
  }
}

void LevelManager::LoadSkyboxFollowLevelTopic() {
  if (PrefabStorage* storage = PrefabStorage::Instance()) storage->ApplySkybox(skyboxTopic);
}

void LevelManager::ShowEnemyPopup() {
  // The flag stays up while the warning flickers; the routine lowers it at its end.
  if (PlayerController* player = Player()) player->IsShowEnemyPopup = true;
  LevelHud* top = Top();
  if (!top || !top->WarningPopupObject()) return;
  eng::GameObject* popup = top->WarningPopupObject();
  popup->SetActive(true);
  eng::GameObject* icon = popup->transform().childCount() > 0 ? popup->transform().GetChild(0)->gameObject() : nullptr;
  top->SetWarningIcon(static_cast<int>(newtypeEnemyIcon));
  StartCoroutine(FlickingEnemyPopup(popup, icon));
}

eng::Routine LevelManager::FlickingEnemyPopup(eng::GameObject* warningPopup, eng::GameObject* enemyImg) {
  // The top bar sets the alpha of the popup and of its icon together.
  (void)enemyImg;
  // Held as a Ref over the frames the routine waits, and tested again before the popup is reset.
  eng::Ref<eng::GameObject> popup = warningPopup;
  LevelHud* top = Top();
  if (top) top->HideUI(false);
  if (top) top->PlayWarningAnimation(true);
  // Alpha 0.7 -> 1 over 0.3 s, six times back and forth, ending at 0.7.
  const float step = 0.3f;
  for (int loop = 0; loop < 6; ++loop) {
    float elapsed = 0.f;
    while (elapsed < step) {
      co_await eng::NextFrame();
      elapsed += eng::Time::deltaTime();
      // The last frame of a pass usually overshoots 0.3 s; without the cap the alpha would leave
      // the 0.7 to 1 range. Halfway through a pass k is 0.5 and the alpha 0.85.
      float k = std::min(elapsed / step, 1.f);
      float a = loop % 2 == 0 ? 0.7f + 0.3f * k : 1.f - 0.3f * k;
      if (top) top->SetWarningAlpha(a);
    }
  }
  if (top) {
    top->PlayWarningAnimation(false);
    // Scale and alpha go back to 0.7 so the next warning starts from the same look.
    if (popup) popup->transform().SetLocalScale(glm::vec3(0.7f));
    if (popup) popup->SetActive(false);
    top->SetWarningAlpha(0.7f);
    top->ShowInfoUI(true);
    top->HideUI(true);
  }
  if (PlayerController* player = Player()) player->IsShowEnemyPopup = false;
}

}  // namespace game
