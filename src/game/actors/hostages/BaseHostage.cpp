#include "game/actors/hostages/BaseHostage.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/hostages/EmojiTextures.h"
#include "game/core/HitTargets.h"
#include "game/core/LevelState.h"
#include "game/core/PlayState.h"
#include "game/core/Trace.h"
#include "game/data/PlayerDataManager.h"
#include "game/sound/SoundManager.h"

namespace game {

namespace {

const DataEmojiType* EmojiTable() {
  PlayState* gm = PlayState::Instance();
  PlayerDataManager* data = gm ? gm->GetPlayerDataManager() : nullptr;
  return data ? data->DataEmojiType : nullptr;
}

}  // namespace

void BaseHostage::Fields(eng::FieldVisitor& v) {
  v("hideout", hideout);
  v("hostageAgent", hostageAgent);
  v("hostageAnimator", hostageAnimator);
  v("hostageCol", hostageCol);
  v("targetLayer", targetLayer);
  v("hostageRenderer", hostageRenderer);
  v("emojiFx", emojiFx);
  v("isIdleState", isIdleState);
  v("isHideState", isHideState);
  v("isOnBuildingState", isOnBuildingState);
  v("stateSelection", stateSelection);
  v("destination", destination);
}

LevelState* BaseHostage::Level() {
  PlayState* gm = PlayState::Instance();
  return gm ? gm->CurrentLevelState() : nullptr;
}

// ---------------------------------------------------------------- orders

void BaseHostage::SelectState(HostageStateSelection s) {
  stateSelection = s;
  if (s == HostageStateSelection::HIDE)
    isHideState = true;
  else
    isIdleState = true;
}

void BaseHostage::SetUpDestination(eng::Transform* t) {
  hideout = t;
  destination = t;
}

// ---------------------------------------------------------------- lifecycle

void BaseHostage::Awake() {
  // A level file may name the choice instead of calling SelectState.
  if (stateSelection == HostageStateSelection::HIDE && !isIdleState) isHideState = true;
  if (!hideout && destination) hideout = destination;
  // Roofs carry no navmesh: a rooftop hostage never walks, and its agent must
  // not pull it down to the nearest ground before its first step.
  if (isOnBuildingState)
    if (eng::NavMeshAgent* a = hostageAgent.get()) a->SetEnabled(false);
  // Every hostage swaps its own emoji texture.
  if (eng::ParticleSystem* fx = emojiFx.get(); fx && fx->material)
    fx->material = std::make_shared<eng::Material>(*fx->material);
}

void BaseHostage::Start() {
  cameraMain = eng::Camera::main();
  PrepareEmojiTextures();
  overlap_.reserve(64);
  rigidbodies.clear();
  std::vector<eng::Rigidbody*> bodies;
  gameObject()->GetComponentsInChildren(bodies, true);
  // The body on the hostage's own object carries the contact volume; only
  // the ragdoll's bodies fall.
  for (eng::Rigidbody* rb : bodies)
    if (rb->gameObject() != gameObject()) rigidbodies.emplace_back(rb);
  if (eng::MeshRenderer* r = hostageRenderer.get()) cacheMaterial = r->material();
  StartEmoji();
}

void BaseHostage::StartEmoji() {
  if (emojiRoutine_) StopCoroutine(emojiRoutine_);
  emojiRoutine_ = StartCoroutine(DisplayIcon());
}

void BaseHostage::Update() {
  if (eng::ParticleSystem* fx = emojiFx.get(); fx && cameraMain)
    fx->transform()->SetForward(-cameraMain->transform()->forward());

  if (PlayState* gm = PlayState::Instance(); gm && gm->InPlay()) ChangeHostageState(HostageState::Welcome);
  if (!_isWelcomeState) return;

  if (isHideState) ChangeHostageState(HostageState::Hide);
  if (IsBoom) {
    ChangeHostageState(HostageState::Boom);
    return;
  }
  if (isOnBuildingState) {
    ChangeHostageState(HostageState::OnBuilding);
    return;
  }
  if (!isIdleState) {
    eng::NavMeshAgent* agent = hostageAgent.get();
    if (agent && agent->isActiveAndEnabled() &&
        (agent->pathPending() || !(agent->remainingDistance() < agent->stoppingDistance)))
      return;  // still walking
  }
  if (m_isDieState) return;
  if (eng::NavMeshAgent* agent = hostageAgent.get(); agent && agent->isActiveAndEnabled()) agent->Stop();
  ChangeHostageState(HostageState::Idle);
}

// ---------------------------------------------------------------- states

namespace {

std::string_view HostageStateName(HostageState s) {
  switch (s) {
    case HostageState::Welcome: return "welcome";
    case HostageState::Idle: return "idle";
    case HostageState::Hide: return "hide";
    case HostageState::Die: return "die";
    case HostageState::Boom: return "boom";
    case HostageState::OnBuilding: return "on_building";
  }
  return "";
}

}  // namespace

int BaseHostage::TraceNumber() const {
  if (!trace::On()) return 0;  // only a trace reads it: no list walk per event otherwise
  LevelState* level = Level();
  return level ? level->HostageNumber(this) : 0;
}

void BaseHostage::ChangeHostageState(HostageState state) {
  // Welcome only marks that play has begun (it is entered every frame).
  if (trace::On() && !m_isDieState && state != HostageState::Welcome && state != tracedState_) {
    tracedState_ = state;
    trace::Emit(trace::Kind::HostageState,
                {{"hostage", gameObject()->name}, {"n", TraceNumber()}, {"state", HostageStateName(state)}});
  }
  if (state == HostageState::Boom) deathCause_ = "blast";
  switch (state) {
    case HostageState::Welcome: _isWelcomeState = true; break;
    case HostageState::Idle:
      if (eng::Animator* a = hostageAnimator.get()) {
        a->SetTrigger("Idle");
        a->SetInteger("idleIndex", eng::Random::Range(0, 2));
      }
      isIdleState = false;
      break;
    case HostageState::Hide:
      isHideState = false;
      if (eng::Animator* a = hostageAnimator.get()) a->SetTrigger("Hide");
      if (eng::NavMeshAgent* agent = hostageAgent.get()) {
        if (hideout)
          agent->SetDestination(hideout->position());
        else
          eng::Log::Warning(eng::Format("Hostage {0} has no hideout to run to", gameObject()->name));
      }
      break;
    case HostageState::Die:
    case HostageState::Boom: Die(); break;
    case HostageState::OnBuilding: OnBuilding(); break;
  }
}

void BaseHostage::Die() {
  if (m_isDieState) {
    // A blast on a body that is already down changes nothing, and must not
    // wait to kill the hostage again after a revive.
    IsBoom = false;
    return;
  }
  m_isDieState = true;
  trace::Emit(trace::Kind::HostageDeath,
              {{"hostage", gameObject()->name}, {"n", TraceNumber()}, {"cause", deathCause_}});
  ToggleRagdoll(false);
  if (emojiRoutine_) StopCoroutine(emojiRoutine_);
  emojiRoutine_ = {};
  if (eng::ParticleSystem* fx = emojiFx.get()) fx->gameObject()->SetActive(false);
  if (eng::MeshRenderer* r = hostageRenderer.get(); r && deathMaterial) r->SetMaterial(deathMaterial);
  if (eng::NavMeshAgent* agent = hostageAgent.get()) {
    agent->speed = 0.f;
    // The agent would keep writing the root while the bodies fall.
    agent->SetEnabled(false);
  }
  LevelState* level = Level();
  if (!level) return;
  level->SetHostagesLeft(level->HostagesLeft() - 1);
  level->UpdateInfoUI(InfoType::CASUALTY);
  if (level->HostagesLeft() == 0 || level->HostagesLeft() == level->HostageLossLimit())
    level->EndGame(LevelResult::Lose);
}

void BaseHostage::OnBuilding() {
  // Straight down through everything but the building's core and the
  // hostage's own parts: the first thing below is the roof, or the ground
  // once the roof is gone.
  const int mask =
      eng::kAllLayers & ~eng::LayerMask::Bit(eng::layers::Core) & ~eng::LayerMask::Bit(eng::layers::Hostage);
  const glm::vec3 origin = transform()->position() + glm::vec3(0.f, 0.1f, 0.f);
  if (!eng::Physics::Raycast(origin, glm::vec3(0.f, -1.f, 0.f), hit, eng::kInfinity, mask,
                             eng::QueryTriggerInteraction::Ignore))
    return;
  eng::GameObject* below = hit.gameObject();
  if (below && below->layer() == eng::layers::Ground && !m_isDieState) {
    deathCause_ = "building";
    if (SoundManager* s = SoundManager::Instance())
      s->PlayHostageCollsionSound(SoundManager::SoundHostageType::GroundCollision);
    ChangeHostageState(HostageState::Die);
  }
}

void BaseHostage::ToggleRagdoll(bool animated) {
  if (eng::Collider* c = hostageCol.get()) c->SetEnabled(animated);
  for (auto& rb : rigidbodies)
    if (rb) rb->SetKinematic(animated);
  if (eng::Animator* a = hostageAnimator.get()) a->SetEnabled(animated);
  if (!animated && IsBoom) {
    // Only the first body is thrown; the joints pull the rest after it.
    if (!rigidbodies.empty() && rigidbodies.front())
      rigidbodies.front()->AddExplosionForce(3.f, transform()->position(), 1.f, 0.5f, eng::ForceMode::VelocityChange);
    IsBoom = false;
  }
}

void BaseHostage::Revive() {
  if (!m_isDieState) return;
  m_isDieState = false;
  IsBoom = false;
  tracedState_ = HostageState::Welcome;
  glm::vec3 p = transform()->position();
  p.y = 0.f;
  transform()->SetPosition(p);
  ToggleRagdoll(true);
  if (eng::ParticleSystem* fx = emojiFx.get()) fx->gameObject()->SetActive(true);
  StartEmoji();
  if (eng::MeshRenderer* r = hostageRenderer.get(); r && cacheMaterial) r->SetMaterial(cacheMaterial);
  if (eng::NavMeshAgent* agent = hostageAgent.get()) {
    agent->speed = 1.f;
    agent->SetEnabled(true);
  }
  if (isOnBuildingState) {
    ChangeHostageState(HostageState::Idle);
    // Back on its feet on the ground: the ground below is no longer a sign
    // that its roof fell, so it stands like any other hostage from now on.
    isOnBuildingState = false;
  }
}

// ---------------------------------------------------------------- contacts

void BaseHostage::OnCollisionEnter(const eng::Collision& collision) { Touch(collision.gameObject); }

void BaseHostage::OnTriggerEnter(eng::Collider& other) { Touch(other.gameObject()); }

void BaseHostage::Touch(eng::GameObject* other) {
  if (!other || m_isDieState) return;
  bool kills = other->layer() == eng::layers::HostageKiller;
  if (!kills && other->layer() == eng::layers::BodyPart) {
    eng::Transform* root = &other->transform();
    while (root->parent()) root = root->parent();
    const EnemyHitTarget* enemy = root->gameObject()->GetComponentInChildren<EnemyHitTarget>(true);
    kills = enemy && !enemy->HitIsDead();
  }
  if (!kills) return;
  // A thrown object or a bomb that lands on the hostage, or a monster's body.
  deathCause_ = other->layer() == eng::layers::HostageKiller ? "blast" : "stomp";
  ChangeHostageState(HostageState::Die);
  if (SoundManager* s = SoundManager::Instance())
    s->PlayHostageCollsionSound(SoundManager::SoundHostageType::EnemyCollsion);
}

// ---------------------------------------------------------------- mood

void BaseHostage::CheckToChangeEmoji() {
  static const int kRagdollMask = eng::LayerMask::GetMask({"Radgoll"});
  isSadEmoji = eng::Physics::OverlapSphere(transform()->position(), kSadRadius, kRagdollMask, overlap_) > 0;
}

void BaseHostage::ChangeEmoji(EmojiType type) {
  eng::ParticleSystem* fx = emojiFx.get();
  if (!fx || !fx->material) return;
  const DataEmojiType* table = EmojiTable();
  const std::vector<std::string>& list = type == EmojiType::Sad
                                             ? (table ? table->SadEmojiIcon : DefaultEmojiTable().SadEmojiIcon)
                                             : (table ? table->HappyEmojiIcon : DefaultEmojiTable().HappyEmojiIcon);
  if (list.empty()) return;
  size_t index = 0;
  // The last sad entry is never drawn.
  if (type == EmojiType::Sad && list.size() > 1)
    index = static_cast<size_t>(eng::Random::Range(0, static_cast<int>(list.size()) - 1));
  fx->material->SetTexture("_MainTex", EmojiTexture(list[index]));
}

eng::Routine BaseHostage::DisplayIcon() {
  const float t = eng::Random::Range(2.f, 3.f);
  for (;;) {
    if (m_isDieState) co_return;
    co_await eng::WaitForSeconds(t);
    if (eng::ParticleSystem* fx = emojiFx.get()) fx->Stop();
    co_await eng::WaitForSeconds(t);
    // The mood is only seen when the icon switches: a 26 m sphere query every
    // frame for every hostage cost more than all their other logic.
    CheckToChangeEmoji();
    ChangeEmoji(isSadEmoji ? EmojiType::Sad : EmojiType::Happy);
    if (eng::ParticleSystem* fx = emojiFx.get()) fx->Play();
  }
}

}  // namespace game
