/*
 * Gives each monster kind its own small steps on top of the shared enemy behaviour: clip tables
 * and skins at start-up, bombs while playing, and coins or shattering armour at death. Each
 * override calls the base version first, then adds its part. The death overrides read IsDieState
 * before that call and stop if it was already set, so a repeated Die neither pays nor breaks
 * anything twice. The bombing loop runs as a coroutine whose handle is kept so that death can stop
 * it.
 */
#include "game/actors/monsters/EnemyKinds.h"

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/hostages/CoinDrop.h"
#include "game/actors/monsters/BrokenObject.h"
#include "game/core/AutoDestructor.h"
#include "game/core/PlayState.h"
#include "game/core/SimplePool.h"
#include "game/core/Trace.h"
#include "game/sound/SoundManager.h"

namespace game {

// ---------------------------------------------------------------- Mommy

void Mommy::StartUp() {
  BaseEnemy::StartUp();
  // Points at this component's own member, so the table lives exactly as long as the monster that
  // reads it.
  dataBrokenAnim = &dataBrokenAnimMommy;
}

// ---------------------------------------------------------------- Titan

void Titan::StartUp() {
  BaseEnemy::StartUp();
  LoadTexture();
  dataBrokenAnim = &dataBrokenAnimTitan;
}

void Titan::LoadTexture() {
  PlayState* gm = PlayState::Instance();
  const int level = gm ? gm->CurrentLevel() : 0;
  const int c = level > 20 ? eng::Random::Range(0, 3) : static_cast<int>(titanColor);
  // An index outside the list gives null, and the loop below then leaves that material's texture
  // as it was.
  auto pick = [c](const std::vector<Texture>& list) -> Texture {
    return c >= 0 && static_cast<size_t>(c) < list.size() ? list[static_cast<size_t>(c)] : nullptr;
  };
  for (auto& ref : m_renderers) {
    eng::MeshRenderer* r = ref.get();
    if (!r) continue;
    for (auto& m : r->materials) {
      if (!m) continue;
      Texture t;
      // The names are those the titan template gives its materials plus the " (Instance)" suffix;
      // a material without the suffix is passed over.
      if (m->name == "texture_titan_body_1Material (Instance)")
        t = pick(bodyTextureDic);
      else if (m->name == "texture_titan_face_1Material (Instance)")
        t = pick(faceTextureDic);
      else if (m->name == "texture_titan_limbs_1Material (Instance)")
        t = pick(limbTextureDic);
      else
        continue;
      if (t) m->SetMainTexture(t);
    }
    r->SetMaterials(r->materials);
  }
}

// ---------------------------------------------------------------- FlyVezor

void FlyVezor::PrewarmPools() {
  BaseEnemy::PrewarmPools();
  PrewarmThrowable(boomPrefab.get());
}

void FlyVezor::FrameStep() {
  BaseEnemy::FrameStep();
  PlayState* gm = PlayState::Instance();
  // The flag drops before the loop starts, so later frames do not start a second one.
  if (!IsDieState && _isDropBoom && gm && gm->InPlay()) {
    _isDropBoom = false;
    _IDelayDropBoom = StartCoroutine(IDelayToDropBoom());
  }
}

void FlyVezor::DropBoom() {
  _isDropBoom = false;
  _IDelayDropBoom = StartCoroutine(IDelayToDropBoom());
}

bool FlyVezor::OnMessage(std::string_view message, const eng::MessageArg& arg) {
  if (message == "DropBoom") {
    DropBoom();
    return true;
  }
  return BaseEnemy::OnMessage(message, arg);
}

eng::Routine FlyVezor::IDelayToDropBoom() {
  for (;;) {
    // The wait comes first: the first bomb falls 3 s after the start, and a missing prefab still
    // waits each round instead of spinning.
    co_await eng::WaitForSeconds(3.f);
    if (!boomPrefab) continue;
    const glm::vec3 at = centerExplosion ? centerExplosion->transform().position() : transform()->position();
    if (eng::GameObject* bomb = SimplePool::Spawn(boomPrefab.get(), at, boomPrefab->transform().rotation())) {
      trace::Emit(trace::Kind::Bomb, {{"monster", gameObject()->name}, {"n", TraceNumber()}, {"at", at}});
      // The bomb template is kinematic, so the copy has to be released before it can fall.
      if (auto* rb = bomb->GetComponent<eng::Rigidbody>()) rb->SetKinematic(false);
    }
  }
}

void FlyVezor::Die() {
  const bool wasDead = IsDieState;
  BaseEnemy::Die();
  if (wasDead) return;
  if (_IDelayDropBoom) StopCoroutine(_IDelayDropBoom);
  _IDelayDropBoom = {};
  if (eng::MeshRenderer* jet = jetpackRenderer.get())
    for (eng::Transform* c : jet->transform()->children())
      if (auto* ps = c->gameObject()->GetComponent<eng::ParticleSystem>()) ps->Stop();
}

// ---------------------------------------------------------------- CoinVezor

void CoinVezor::Die() {
  const bool wasDead = IsDieState;
  BaseEnemy::Die();
  if (wasDead) return;
  // Pays the wallet at once and throws the coin burst, whose texts add up to the pay.
  const glm::vec3 at = generatePos ? generatePos->position() : transform()->position();
  CoinDrop::Burst(at, kCoins, "enemy_coin");
  if (SoundManager* s = SoundManager::Instance()) s->PlaySoundReward();
}

// ---------------------------------------------------------------- ArmorVezor

void ArmorVezor::Die() {
  const bool wasDead = IsDieState;
  BaseEnemy::Die();
  if (wasDead) return;
  // Plates shattered earlier have destroyed themselves, hence the test on each reference.
  for (auto& piece : brokenObjectList)
    if (piece) piece->Breaking();
}

}  // namespace game
