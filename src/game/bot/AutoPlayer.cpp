#include "game/bot/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/actors/hostages/BaseHostage.h"
#include "game/actors/monsters/BaseEnemy.h"
#include "game/combat/NormalGun.h"
#include "game/combat/PlayerController.h"
#include "game/data/DataLevel.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/GameManager.h"
#include "game/level/LevelManager.h"
#include "game/ui/DestroyGunRewardPopup.h"
#include "game/ui/PopupDialogCanvas.h"
#include "game/ui/PopupRateGame.h"
#include "game/ui/PopupRewardEndGame.h"
#include "game/ui/Screens.h"
#include "game/ui/UiController.h"
#include "game/ui/UiLose.h"
#include "game/ui/UiMainLobby.h"
#include "game/ui/UiWin.h"

namespace game::bot {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg = 180.f / kPi;

float WrapDeg(float a) {
  a = std::fmod(a + 180.f, 360.f);
  if (a < 0.f) a += 360.f;
  return a - 180.f;
}

// View angles of a direction, in the camera's Euler convention: pitch grows
// downwards, yaw grows to the right (forward is +z).
glm::vec2 AnglesOf(const glm::vec3& dir) {
  const float len = glm::length(dir);
  if (len < 1e-6f) return {0.f, 0.f};
  const glm::vec3 d = dir / len;
  return {-std::asin(std::clamp(d.y, -1.f, 1.f)) * kDeg, std::atan2(d.x, d.z) * kDeg};
}

bool InWindow(float angle, float lo, float hi) {
  return std::abs(PlayerController::ClampAngle(angle, lo, hi) - angle) < 1e-3f;
}

bool IsUnder(eng::GameObject* child, eng::GameObject* root) {
  for (eng::Transform* t = child ? &child->transform() : nullptr; t; t = t->parent())
    if (t->gameObject() == root) return true;
  return false;
}

// A screen's button: its wired reference, or the button object of that name
// on the screen (a reference that reads empty still leaves the button on screen).
eng::ui::Button* ButtonOf(eng::Component* screen, const eng::Ref<eng::ui::Button>& ref, const char* name) {
  if (ref) return ref.get();
  if (!screen) return nullptr;
  std::vector<eng::ui::Button*> all;
  screen->gameObject()->GetComponentsInChildren(all, true);
  for (eng::ui::Button* b : all)
    if (b->gameObject()->name == name) return b;
  return nullptr;
}

bool Alive(const BaseEnemy* e) {
  return e && !e->IsDieState && e->HeathPoint > 0.f && e->gameObject()->activeInHierarchy();
}

}  // namespace

SkillProfile ProfileFor(Skill skill) {
  SkillProfile p;
  if (skill == Skill::Perfect) {
    p.reactionMin = p.reactionMax = 0.05f;
    p.releaseToleranceDeg = 0.08f;
    p.tapDelayMin = p.tapDelayMax = 0.2f;
    return p;
  }
  p.reactionMin = 0.45f;
  p.reactionMax = 1.1f;
  p.aimNoiseDeg = 0.7f;
  p.pursuitGain = 0.3f;
  p.maxTurnDegPerSec = 180.f;
  p.releaseToleranceDeg = 0.6f;
  p.settleTime = 0.2f;
  p.wrongTargetChance = 0.3f;
  p.leadTarget = false;
  p.tapDelayMin = 0.5f;
  p.tapDelayMax = 1.2f;
  return p;
}

AutoPlayer::AutoPlayer(Skill skill, uint64_t seed, eng::ui::UiSystem& ui)
    : skill_(skill), prof_(ProfileFor(skill)), rng_(seed ^ 0x9e3779b97f4a7c15ull), ui_(ui) {}

float AutoPlayer::Uniform(float a, float b) {
  if (b <= a) return a;
  return std::uniform_real_distribution<float>(a, b)(rng_);
}

float AutoPlayer::Normal(float sigma) {
  if (sigma <= 0.f) return 0.f;
  return std::normal_distribution<float>(0.f, sigma)(rng_);
}

std::vector<AttemptRecord> AutoPlayer::TakeFinished() {
  std::vector<AttemptRecord> out;
  out.swap(finished_);
  return out;
}

// ---------------------------------------------------------------- per frame

void AutoPlayer::Tick() {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  LevelManager* lm = gm->CurrentLevelManager();
  PlayerController* pc = gm->GetPlayerController();

  // A new attempt begins when play starts on a level (not on a revive).
  const bool started = gm->IsStartGame;
  if (started && !wasStarted_ && lm && !attemptOpen_) BeginAttempt(*lm);
  wasStarted_ = started;

  // A revive puts the level back to undecided; its next result counts.
  if (attemptOpen_ && resultSeen_ && lm && lm == attemptLevel_.get() && lm->Result() == LevelResult::NotDecided)
    resultSeen_ = false;
  if (attemptOpen_ && lm == attemptLevel_.get() && lm && !resultSeen_ && lm->Result() != LevelResult::NotDecided) {
    resultSeen_ = true;
    resultTime_ = static_cast<float>(eng::Time::time() - attemptStart_);
  }
  if (attemptOpen_ && lm && lm->IsLastShot) slowMotion_ = true;

  if (HandleScreens(*gm)) return;
  if (started && lm && pc && !lm->endGame()) {
    Play(*lm, *pc);
  } else if (aim_ != Aim::Idle) {
    CancelPress();
  }
}

// ---------------------------------------------------------------- screens

bool AutoPlayer::TapButton(eng::ui::Button* button) {
  if (!button || !button->gameObject()->activeInHierarchy() || !button->interactable) return false;
  const double now = eng::Time::unscaledTime();
  if (now < nextTapAt_) return false;
  // Headless frames lay nothing out: the pass also tells whether the canvas
  // groups above let the button take the tap.
  ui_.Layout();
  if (!button->IsInteractable()) return false;
  eng::ui::RectTransform* rt = button->rectTransform();
  if (!rt || !rt->laidOut()) return false;
  const glm::vec2 at = rt->ScreenBounds().center();
  // Only what is on top at that point takes the tap: wait while a cover or
  // a pop-up lies over the button.
  if (!IsUnder(ui_.Raycast(at), button->gameObject())) return false;
  eng::Input::InjectPointerDown(at);
  eng::Input::InjectPointerUp(at);
  nextTapAt_ = now + Uniform(prof_.tapDelayMin, prof_.tapDelayMax) + 0.7;  // past the double-tap guard
  return true;
}

bool AutoPlayer::HandleScreens(GameManager& gm) {
  UiController* ui = gm.GetUiController();
  if (!ui) return false;
  const double now = eng::Time::unscaledTime();

  // Which screen wants an answer, topmost first, and the answer of a player
  // who declines every video offer.
  const void* key = nullptr;
  eng::ui::Button* answer = nullptr;
  bool win = false, lose = false;
  PopupRateGame* rate = PopupRateGame::Instance();
  PopupDialogCanvas* dialog = PopupDialogCanvas::Instance();
  if (rate && rate->gameObject()->activeInHierarchy()) {
    key = rate;
    answer = ButtonOf(rate, rate->btnNoThanks, "BtnNoThanks");
  } else if (dialog && dialog->isShow()) {
    key = dialog;
    answer = ButtonOf(dialog, dialog->btnClose, "BtnClose");
  } else if (ui->DestroyGunRewardPopup && ui->DestroyGunRewardPopup->IsShow()) {
    key = ui->DestroyGunRewardPopup.get();
    answer = ButtonOf(ui->DestroyGunRewardPopup.get(), ui->DestroyGunRewardPopup->noThanksBtn, "NoThanksBtn");
  } else if (ui->PopupRewardEndGame && ui->PopupRewardEndGame->IsShow()) {
    key = ui->PopupRewardEndGame.get();
    answer = ButtonOf(ui->PopupRewardEndGame.get(), ui->PopupRewardEndGame->btnClose, "BtnClose");
  } else if (ui->OfflineRewardPopup && ui->OfflineRewardPopup->IsShow()) {
    key = ui->OfflineRewardPopup.get();
    answer = ButtonOf(ui->OfflineRewardPopup.get(), ui->OfflineRewardPopup->receiveBtn, "ReceiveBtn");
  } else if (ui->OnlineRewardPopup && ui->OnlineRewardPopup->IsShow()) {
    key = ui->OnlineRewardPopup.get();
    answer = ButtonOf(ui->OnlineRewardPopup.get(), ui->OnlineRewardPopup->receiveBtn, "ReceiveBtn");
  } else if (ui->UiWin && ui->UiWin->IsShow()) {
    key = ui->UiWin.get();
    answer = ButtonOf(ui->UiWin.get(), ui->UiWin->btnCollectGold, "BtnCollectGold");
    win = true;
  } else if (ui->UiLose && ui->UiLose->IsShow()) {
    key = ui->UiLose.get();
    lose = true;
    answer = revives_ < revivesWanted ? ButtonOf(ui->UiLose.get(), ui->UiLose->btnSkipLevel, "BtnSkipLevel")
                                      : ButtonOf(ui->UiLose.get(), ui->UiLose->btnRetry, "BtnRetry");
  } else if (gm.IsLobbyState && !gm.IsLevelLoading() && gm.CurrentLevelManager() && ui->UiMainLobby &&
             ui->UiMainLobby->IsShow()) {
    key = ui->UiMainLobby.get();
    if (expectedLevel > 0 && gm.CurrentLevel() != expectedLevel) {
      // Start of a run at a later level: the record is set as if the
      // levels before had been played, then that level's map is loaded.
      if (PlayerDataManager* data = gm.GetPlayerDataManager()) {
        DataLevel record = gm.GetDataLevel();
        record.level = expectedLevel;
        record.levelType = LevelType::NormalLevel;
        gm.GetDataLevel() = record;
        data->SetDataLevel(record);
        gm.LoadLevel();
      }
      return true;
    }
    answer = ButtonOf(ui->UiMainLobby.get(), ui->UiMainLobby->btnHide, "BtnPlay");
  }
  if (!key) {
    screenKey_ = nullptr;
    return false;
  }
  if (key != screenKey_) {
    screenKey_ = key;
    screenSeen_ = now;
    nextTapAt_ = std::max(nextTapAt_, now + Uniform(prof_.tapDelayMin, prof_.tapDelayMax));
  }
  if (attemptOpen_ && (win || lose)) {
    // The end screen is the result a player reads; a revive keeps the attempt open.
    const bool revive = lose && revives_ < revivesWanted;
    if (TapButton(answer)) {
      if (revive) {
        ++revives_;
        resultSeen_ = false;
      } else {
        FinishAttempt(win);
      }
    }
    return true;
  }
  TapButton(answer);
  return key != ui->UiMainLobby.get() || !gm.IsStartGame;
}

// ---------------------------------------------------------------- attempts

void AutoPlayer::BeginAttempt(LevelManager& lm) {
  GameManager* gm = GameManager::Instance();
  const int level = gm ? gm->CurrentLevel() : 0;
  attemptNo_ = level == level_ ? attemptNo_ + 1 : 1;
  level_ = level;
  attemptOpen_ = true;
  resultSeen_ = false;
  attemptStart_ = eng::Time::time();
  resultTime_ = 0.f;
  shots_ = 0;
  revives_ = 0;
  slowMotion_ = false;
  attemptLevel_ = &lm;
  buildIndex_ = lm.gameObject()->scene() ? lm.gameObject()->scene()->buildIndex() : -1;
  aim_ = Aim::Idle;
  target_.reset();
  skipUntil_.clear();
  readyAt_ = eng::Time::time() + Uniform(prof_.reactionMin, prof_.reactionMax);
}

void AutoPlayer::FinishAttempt(bool win) {
  AttemptRecord r;
  r.level = level_;
  r.attempt = attemptNo_;
  r.buildIndex = buildIndex_;
  r.win = win;
  r.time = resultSeen_ ? resultTime_ : static_cast<float>(eng::Time::time() - attemptStart_);
  r.shots = shots_;
  r.revives = revives_;
  r.slowMotionShown = slowMotion_;
  if (LevelManager* lm = attemptLevel_.get()) {
    r.enemies = lm->enemyDefaultAmount();
    r.kills = lm->enemyDefaultAmount() - lm->EnemyAmount;
    r.hostages = lm->hostageDefaultAmount();
    r.hostagesAlive = lm->HostageAmount;
  }
  finished_.push_back(r);
  attemptOpen_ = false;
  if (win) expectedLevel = level_ + 1;
}

// ---------------------------------------------------------------- play

bool AutoPlayer::AimPoint(BaseEnemy& enemy, glm::vec3& point, std::string* partName) {
  // What a player sees of the monster: the first body part, in order of
  // preference, with a point the view reaches unobstructed. The neck kills
  // in one rifle shot but hides inside the chest from above; the head and
  // the chest are the fallbacks, then any part that shows.
  static const char* kPreferred[] = {"Neck", "Head", "Spine", "Hips"};
  GameManager* gm = GameManager::Instance();
  PlayerController* pc = gm ? gm->GetPlayerController() : nullptr;
  eng::Camera* cam = pc ? pc->MainCamera() : nullptr;
  std::vector<eng::Collider*> colliders;
  eng::GameObject* root = enemy.puppetObj ? enemy.puppetObj.get() : enemy.gameObject();
  root->GetComponentsInChildren(colliders);
  std::erase_if(colliders, [](eng::Collider* c) {
    return c->gameObject()->layer() != eng::layers::BodyPart || c->isTrigger() || !c->inWorld();
  });
  auto rank = [](eng::Collider* c) {
    for (int k = 0; k < 4; ++k)
      if (c->gameObject()->name == kPreferred[k]) return k;
    return 4;
  };
  std::stable_sort(colliders.begin(), colliders.end(),
                   [&](eng::Collider* a, eng::Collider* b) { return rank(a) < rank(b); });
  if (colliders.empty()) return false;
  if (!cam) {
    eng::Collider* c = colliders.front();
    point = c->gameObject()->transform().TransformPoint(c->center());
    if (partName) *partName = c->gameObject()->name;
    return true;
  }
  const glm::vec3 eye = cam->transform()->position();
  for (eng::Collider* c : colliders) {
    eng::Transform& t = c->gameObject()->transform();
    const glm::vec3 centre = t.TransformPoint(c->center());
    // Sample along the part's long axis and across it, nearest the centre first.
    glm::vec3 axis = t.up();
    float half = 0.3f, across = 0.3f;
    if (auto* cap = dynamic_cast<eng::CapsuleCollider*>(c)) {
      const int d = static_cast<int>(cap->direction());
      axis = d == 0 ? t.right() : d == 2 ? t.forward() : t.up();
      half = std::max(0.f, cap->height() * 0.5f - cap->radius()) + cap->radius() * 0.6f;
      across = cap->radius() * 0.6f;
    } else if (auto* sph = dynamic_cast<eng::SphereCollider*>(c)) {
      half = across = sph->radius() * 0.6f;
    } else if (auto* box = dynamic_cast<eng::BoxCollider*>(c)) {
      half = box->size().y * 0.4f;
      across = std::min(box->size().x, box->size().z) * 0.4f;
    }
    const glm::vec3 toEye = glm::normalize(eye - centre);
    glm::vec3 side = glm::cross(axis, toEye);
    side = glm::length(side) > 1e-4f ? glm::normalize(side) : t.right();
    static const float kAlong[] = {0.f, 0.5f, -0.5f, 0.9f, -0.9f};
    static const float kAcross[] = {0.f, 0.7f, -0.7f};
    for (float a : kAlong) {
      for (float b : kAcross) {
        const glm::vec3 p = centre + axis * (a * half) + side * (b * across);
        eng::RaycastHit hit;
        if (!eng::Physics::ObserveRaycast(eye, p - eye, hit, eng::kInfinity, NormalGun::RayMask(),
                                          eng::QueryTriggerInteraction::Ignore))
          continue;
        if (hit.collider() != c) continue;
        point = p;
        if (partName) *partName = c->gameObject()->name;
        return true;
      }
    }
  }
  return false;  // hidden behind something
}

bool AutoPlayer::Reachable(PlayerController& pc, const glm::vec3& point) const {
  eng::Camera* cam = pc.MainCamera();
  if (!cam) return false;
  const glm::vec2 a = AnglesOf(point - cam->transform()->position());
  return InWindow(a.x, pc.upCamBound, pc.downCamBound) && InWindow(a.y, pc.leftCamBound, pc.rightCamBound);
}

glm::vec2 AutoPlayer::DragFor(PlayerController& pc, float pitchDeg, float yawDeg) const {
  // The controller turns the view by pixels / dt * factor degrees, the
  // factor being one smoothing step from the controller's carried velocity;
  // the same step is worked out here to know the gain of the next event.
  const float dt = std::max(1e-4f, eng::Time::deltaTime());
  const float omega = 2.f / std::max(0.0001f, pc.smoothTime);
  const float x = omega * dt;
  const float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  constexpr float target = 0.007f;
  const float change = -target;
  const float temp = (pc.velocity + omega * change) * dt;
  float factor = target + (change + temp) * e;
  if (factor > target) factor = target;
  const float gain = std::max(1e-5f, factor) / dt;  // degrees per pixel
  return {yawDeg / gain, -pitchDeg / gain};
}

bool AutoPlayer::CrosshairOn(PlayerController& pc, BaseEnemy& enemy, std::string* partName) const {
  eng::Camera* cam = pc.MainCamera();
  if (!cam) return false;
  eng::RaycastHit hit;
  eng::Transform* view = cam->transform();
  if (!eng::Physics::ObserveRaycast(view->position(), view->forward(), hit, eng::kInfinity, NormalGun::RayMask(),
                                    eng::QueryTriggerInteraction::Ignore))
    return false;
  eng::GameObject* struck = hit.gameObject();
  if (!struck || !IsUnder(struck, enemy.gameObject())) return false;
  if (partName) *partName = struck->name;
  return true;
}

bool AutoPlayer::PressPoint(PlayerController& pc, glm::vec2& at) const {
  ui_.Layout();
  const glm::vec2 screen = ui_.screenSize();
  eng::GameObject* area = pc.TapArea.get();
  // Somewhere in the middle of the view that only the tap area covers.
  const glm::vec2 candidates[] = {{0.5f, 0.45f}, {0.5f, 0.6f}, {0.35f, 0.5f}, {0.65f, 0.5f}, {0.5f, 0.3f}};
  for (glm::vec2 c : candidates) {
    at = c * screen;
    if (area && ui_.Raycast(at) == area) return true;
  }
  return false;  // covered (a pop-up, the ad cover): wait
}

void AutoPlayer::PointerDown() { eng::Input::InjectPointerDown(pointer_); }

void AutoPlayer::PointerMove() { eng::Input::InjectPointerMove(pointer_); }

void AutoPlayer::PointerUp() { eng::Input::InjectPointerUp(pointer_); }

void AutoPlayer::Release() {
  PointerUp();
  aim_ = Aim::Released;
}

void AutoPlayer::CancelPress() {
  if (aim_ == Aim::Pressed) PointerUp();
  aim_ = Aim::Idle;
  dragging_ = false;
}

BaseEnemy* AutoPlayer::ChooseTarget(LevelManager& lm, PlayerController& pc) {
  eng::Camera* cam = pc.MainCamera();
  if (!cam) return nullptr;
  const double now = eng::Time::time();
  std::erase_if(skipUntil_, [now](const auto& s) { return !s.first || s.second <= now; });
  auto skipped = [this](BaseEnemy* e) {
    return std::any_of(skipUntil_.begin(), skipUntil_.end(), [e](const auto& s) { return s.first.get() == e; });
  };
  const glm::vec3 eye = cam->transform()->position();
  const glm::vec2 view = AnglesOf(cam->transform()->forward());

  BaseEnemy* best = nullptr;
  BaseEnemy* nearest = nullptr;
  float bestScore = 1e30f, nearestTurn = 1e30f;
  for (const eng::Ref<BaseEnemy>& ref : lm.EnenmyInLevelList) {
    BaseEnemy* e = ref.get();
    if (!Alive(e) || skipped(e)) continue;
    glm::vec3 p;
    if (!AimPoint(*e, p, nullptr) || !Reachable(pc, p)) continue;
    const glm::vec3 pos = e->transform()->position();
    // Seconds until this monster can reach a living hostage.
    float eta = 60.f;
    for (const eng::Ref<BaseHostage>& h : lm.HostageInLevelList) {
      if (!h || h->isDieState() || !h->gameObject()->activeInHierarchy()) continue;
      glm::vec3 d = h->transform()->position() - pos;
      d.y = 0.f;
      const float walk = e->enemyAgent ? std::max(0.5f, e->speed) : 0.5f;
      eta = std::min(eta, glm::length(d) / walk);
    }
    // A thrower threatens the buildings wherever it stands.
    if (e->isIdleState) eta = std::min(eta, 4.f);
    const glm::vec2 a = AnglesOf(p - eye);
    const float turn = std::hypot(WrapDeg(a.x - view.x), WrapDeg(a.y - view.y));
    const float score = eta + turn / 90.f;
    if (score < bestScore) {
      bestScore = score;
      best = e;
    }
    if (turn < nearestTurn) {
      nearestTurn = turn;
      nearest = e;
    }
  }
  if (nearest && nearest != best && Uniform(0.f, 1.f) < prof_.wrongTargetChance) return nearest;
  return best;
}

void AutoPlayer::Play(LevelManager& lm, PlayerController& pc) {
  const double now = eng::Time::time();
  eng::Camera* cam = pc.MainCamera();
  if (!cam || !pc.gameObject()->activeInHierarchy()) return;  // the last-shot view has the controller off
  const bool passive = attemptNo_ <= passiveAttempts;

  if (aim_ == Aim::Released) {
    // The finger is up; the next press comes after the shot has gone.
    aim_ = Aim::Idle;
    readyAt_ = now + Uniform(prof_.reactionMin, prof_.reactionMax);
    target_.reset();
    return;
  }
  if (passive) return;

  if (!Alive(target_.get())) {
    target_ = ChooseTarget(lm, pc);
    haveLastAim_ = false;
    blockedSince_ = -1;
    onTargetSince_ = -1;
    noise_ = {Normal(prof_.aimNoiseDeg), Normal(prof_.aimNoiseDeg)};
  }
  BaseEnemy* target = target_.get();
  if (!target) return;

  if (aim_ == Aim::Idle) {
    if (now < readyAt_) return;
    if (!PressPoint(pc, pressAt_)) return;
    pointer_ = pressAt_;
    dragging_ = false;
    PointerDown();
    aim_ = Aim::Pressed;
    pressedAt_ = now;
    onTargetSince_ = -1;
    return;
  }

  // Pressed: steer the crosshair onto the aim point.
  glm::vec3 point;
  std::string part;
  if (!AimPoint(*target, point, &part)) {
    target_.reset();
    return;
  }
  const float dt = std::max(1e-4f, eng::Time::deltaTime());
  glm::vec3 lead = point;
  // One frame ahead, unless the aim point jumped to another visible spot.
  if (prof_.leadTarget && haveLastAim_ && glm::length(point - lastAimPoint_) < 0.5f) lead += point - lastAimPoint_;
  lastAimPoint_ = point;
  haveLastAim_ = true;

  eng::Transform* view = cam->transform();
  const glm::vec2 want = AnglesOf(lead - view->position()) + noise_;
  const glm::vec2 have = AnglesOf(view->forward());
  glm::vec2 err{WrapDeg(want.x - have.x), WrapDeg(want.y - have.y)};
  const float errLen = glm::length(err);

  if (!Reachable(pc, lead)) {
    skipUntil_.push_back({target_, now + 1.0});
    target_.reset();
    return;
  }

  // Hands: the perfect bot corrects the whole error in one move; others
  // close part of it at a limited speed.
  glm::vec2 step = err * prof_.pursuitGain;
  const float maxStep = prof_.maxTurnDegPerSec * dt;
  if (glm::length(step) > maxStep) step *= maxStep / glm::length(step);

  const bool onPoint = errLen < prof_.releaseToleranceDeg;
  if (onPoint) {
    if (onTargetSince_ < 0) onTargetSince_ = now;
  } else {
    onTargetSince_ = -1;
  }

  // A wall or another monster in the way: set this one aside a moment.
  if (onPoint && pc.CanShoot && !CrosshairOn(pc, *target, nullptr)) {
    if (blockedSince_ < 0) blockedSince_ = now;
    if (now - blockedSince_ > 0.4) {
      skipUntil_.push_back({target_, now + 1.5});
      target_.reset();
      blockedSince_ = -1;
    }
  } else {
    blockedSince_ = -1;
  }

  glm::vec2 move = DragFor(pc, step.x, step.y);
  if (!dragging_) {
    // The first motion must pass the drag threshold before the view turns.
    const float need = ui_.dragThreshold + 1.f;
    if (glm::length(move) < need) {
      const glm::vec2 dir = glm::length(move) > 1e-3f ? glm::normalize(move) : glm::vec2(1.f, 0.f);
      move = dir * need;
    }
  }
  const glm::vec2 screen = ui_.screenSize();
  glm::vec2 next = glm::clamp(pointer_ + move, glm::vec2(2.f), screen - glm::vec2(2.f));
  if (glm::length(next - pointer_) > 0.01f) {
    pointer_ = next;
    PointerMove();
    if (glm::length(pointer_ - pressAt_) > ui_.dragThreshold) dragging_ = true;
  }

  const bool settled = onTargetSince_ >= 0 && now - onTargetSince_ >= prof_.settleTime;
  if (pc.CanShoot && target_ && settled && dragging_ && (blockedSince_ < 0)) {
    Release();
    ++shots_;
    return;
  }
  // The finger ran out of screen or the aim never settles: lift it and
  // press again.
  const bool atEdge = next.x <= 2.f || next.y <= 2.f || next.x >= screen.x - 2.f || next.y >= screen.y - 2.f;
  if (atEdge || now - pressedAt_ > 6.0) {
    if (pc.CanShoot) {
      Release();  // a wasted shot frees the finger
      ++shots_;
    } else {
      CancelPress();
    }
  }
}

}  // namespace game::bot
