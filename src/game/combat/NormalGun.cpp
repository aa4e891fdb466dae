/*
 * Each trigger pull does two separate things: the base class launches a visible bullet, and a
 * camera ray finds the target in the same call. The ray result stays in `hit`, which the damage,
 * prop and ragdoll steps read, so they must run before another ray overwrites it. Damage goes to
 * the monster first, because that call can start the last-shot view, and the blood and headshot
 * marker depend on whether it did. The tweens started here run on after the shot ends.
 */
#include "game/combat/NormalGun.h"

#include <algorithm>

#include "engine/anim/Ragdoll.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "game/combat/Bullets.h"
#include "game/core/LevelState.h"
#include "game/core/PlayState.h"
#include "game/core/SimplePool.h"
#include "game/core/Trace.h"
#include "game/data/PlayerDataManager.h"
#include "game/sound/SoundManager.h"

namespace game {

namespace {
LevelState* Level() {
  PlayState* gm = PlayState::Instance();
  return gm ? gm->CurrentLevelState() : nullptr;
}
bool LastShot() {
  LevelState* level = Level();
  return level && level->LastShotRunning();
}
}  // namespace

// The mask is the complement of three named layers, so a newly added layer stops the ray unless it
// is listed here.
int NormalGun::RayMask() { return ~eng::LayerMask::GetMask({"Sky", "Bullet", "Water"}); }

void NormalGun::Fields(eng::FieldVisitor& v) {
  BaseGun::Fields(v);
  v("shootForce", shootForce);
  v("gunList", gunList);
  v("x2Pref", x2Pref);
  v("bloodFx", bloodFx);
}

void NormalGun::Start() { Init(); }

void NormalGun::Init() {
  // The item id is used as an index, so `gunList` must be in id order. An id outside the list
  // hides every model.
  const int k = PlayerDataManager::GetIdItem(TypeEquipment::WEAPON);
  for (size_t i = 0; i < gunList.size(); ++i)
    if (eng::GameObject* g = gunList[i].get()) g->SetActive(static_cast<int>(i) == k);
}

void NormalGun::Fire() {
  // The base call comes first because `bulletObj` is read right after it. Without a bullet there
  // is no ray, no damage and no sound.
  BaseGun::Fire();
  eng::GameObject* b = bulletObj.get();
  if (!b) return;
  eng::Camera* cam = main.get();
  const glm::vec3 forward = cam ? cam->transform()->forward() : transform()->forward();
  bulletRigid = b->GetComponent<eng::Rigidbody>();
  if (eng::Rigidbody* rb = bulletRigid.get()) {
    // Clearing the velocity makes the launch speed depend on the impulse alone: 15 kg*m/s on a 0.1
    // kg body would give 150 m/s, whatever it was doing before.
    rb->SetVelocity(glm::vec3(0.f));
    rb->AddForce(forward * shootForce, eng::ForceMode::Impulse);
  }
  if (trace::On()) {
    const eng::Transform* view = cam ? cam->transform() : transform();
    trace::Emit(trace::Kind::Shot,
                {{"weapon", ToString(GunTypeName::Normal)}, {"from", view->position()}, {"dir", view->forward()}});
  }
  CheckTargetToTakeDamage();
  if (SoundManager* sm = SoundManager::Instance()) sm->PlayShootSoundFx(GunTypeName::Normal);
}

void NormalGun::CheckTargetToTakeDamage() {
  eng::Camera* cam = main.get();
  if (!cam) return;
  eng::Transform* view = cam->transform();
  // Monster trigger volumes wrap the body parts; the ray must reach the parts.
  if (!eng::Physics::Raycast(view->position(), view->forward(), hit, eng::kInfinity, RayMask(),
                             eng::QueryTriggerInteraction::Ignore))
    return;
  eng::GameObject* struck = hit.gameObject();
  if (!struck) return;
  if (struck->layer() == eng::layers::BodyPart) {
    m_enemy = FindEnemyUnderRoot(struck);
    if (EnemyHitTarget* enemy = m_enemy) {
      IsEnemy = true;
      const float damage = bullet ? bullet->Damage : 0.f;
      enemy->TakeDamage(damage, struck->name);
      // This is asked after TakeDamage, since that very hit may have started the last shot.
      if (!LastShot()) {
        SpawnEffect(bloodFx.get(), hit.point,
                    bloodFx ? bloodFx->transform()->rotation() : glm::quat(1.f, 0.f, 0.f, 0.f));
        if (struck->name == "Neck") ShowHeadshot(hit.point);
      }
      if (enemy->HitTakesBulletEffect()) DoBulletEffect(*enemy);
    }
  } else {
    IsEnemy = false;
  }
  if (struck->layer() == eng::layers::Prop) {
    eng::Transform* parent = struck->transform().parent();
    // The parent's second child takes the place of the struck prop. A parent with a single child
    // has no replacement, so the prop just disappears.
    if (parent && parent->childCount() > 1) parent->GetChild(1)->gameObject()->SetActive(true);
    struck->SetActive(false);
  }
  // This is a raw pointer that would not notice the monster being destroyed, so it is dropped once
  // the hit is settled.
  m_enemy = nullptr;
}

void NormalGun::DoBulletEffect(EnemyHitTarget& enemy) {
  eng::Camera* cam = main.get();
  const glm::vec3 forward = cam ? cam->transform()->forward() : transform()->forward();
  if (eng::Rigidbody* rb = hit.rigidbody()) rb->AddForce(forward * kHitPush, eng::ForceMode::VelocityChange);
  eng::GameObject* struck = hit.gameObject();
  const std::string name = struck ? struck->name : std::string();
  enemy.CheckToTorque(name);
  if (!struck) return;
  eng::GameObject* root = struck->transform().root()->gameObject();
  eng::Ragdoll* ragdoll = root->GetComponentInChildren<eng::Ragdoll>(true);
  if (!ragdoll) return;
  // The pin weight drops to 0.5 over 0.3 s, then climbs back to 1 over 0.2 s, so the body goes
  // loose for half a second. The second step goes through a Ref because the ragdoll may be gone by
  // then.
  eng::Tween::To(
      ragdoll, [ragdoll] { return ragdoll->pinWeight(); }, [ragdoll](float w) { ragdoll->SetPinWeight(w); }, 0.5f, 0.3f)
      .OnComplete([r = eng::Ref<eng::Ragdoll>(ragdoll)] {
        if (eng::Ragdoll* rd = r.get())
          eng::Tween::To(
              rd, [rd] { return rd->pinWeight(); }, [rd](float w) { rd->SetPinWeight(w); }, 1.f, 0.2f);
      });
}

void NormalGun::ShowHeadshot(const glm::vec3& at) {
  eng::TextMesh* tpl = x2Pref.get();
  if (!tpl) return;
  // As large on screen whatever the distance, above the struck head and on
  // the camera's side of it (a wall behind the monster must not cut it).
  eng::Camera* cam = main.get();
  const glm::vec3 eye = cam ? cam->transform()->position() : at - glm::vec3(0.f, 0.f, 20.f);
  // The floor of 1 keeps the division by `distance` below from blowing up when the eye is at the
  // hit point.
  const float distance = std::max(glm::length(at - eye), 1.f);
  // At 15 m the ratio 0.5 is raised to 1, at 90 m the size is 3, and from 240 m on it stays at 8.
  const float size = std::clamp(distance / kHeadshotDistance, 1.f, 8.f);
  // At 90 m the marker sits 9 m above the hit and 4 m nearer the camera. At 6 m it moves only 3 m
  // nearer, half the distance, so it cannot pass the eye.
  const glm::vec3 place = at + glm::vec3(0.f, 3.f * size, 0.f) + (eye - at) / distance * std::min(4.f, distance * 0.5f);
  eng::GameObject* marker = SimplePool::Spawn(tpl->gameObject(), place, tpl->transform()->rotation(), true);
  if (!marker) return;
  eng::Transform* t = &marker->transform();
  auto* text = marker->GetComponent<eng::TextMesh>();
  t->SetLocalScale(glm::vec3(0.f));
  eng::Ref<eng::GameObject> ref(marker);
  eng::Tween::Scale(t, glm::vec3(size), 0.8f).SetEase(eng::Ease::OutElastic).OnComplete([ref, t, text, size] {
    if (!ref) return;
    eng::Tween::MoveY(t, t->position().y + 3.f * size, 1.f);
    if (!text) return;
    eng::Tween::Alpha(
        text, [text] { return glm::vec4(text->color); }, [text](glm::vec4 c) { text->color = c; }, 0.f, 1.f)
        .OnComplete([ref, t, text] {
          if (!ref) return;
          // The rise lasts as long as the fade and may still hold the transform, so it is stopped
          // before the marker returns to the pool.
          eng::Tween::Kill(t);
          // The next spawn resets the scale but not the alpha, so a marker returned faded would
          // stay invisible when reused.
          text->color.a = 1.f;
          t->SetLocalScale(glm::vec3(0.f));
          SimplePool::Despawn(ref.get());
        });
  });
}

}  // namespace game
