/*
 * Turns touches into camera motion and shots, and owns the weapon copy that fires them. Pressing
 * raises the scope in stages, and CanShoot becomes true only when the scope's fade ends; a release
 * before that cancels without firing. A shot clears IsInteractive, which holds further presses
 * back until it is set again, while a cancelled scope sets it at once. Loading a weapon destroys
 * the previous one, so code that fires must read SniperGun again afterwards instead of keeping a
 * pointer.
 */
#include "game/combat/PlayerController.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "game/combat/CameraController.h"
#include "game/combat/Handedness.h"
#include "game/combat/PlayerRig.h"
#include "game/combat/Scope.h"
#include "game/combat/WeaponHud.h"
#include "game/core/PlayState.h"
#include "game/data/PlayerDataManager.h"

namespace game {

// ---------------------------------------------------------------- DataGun

BaseGun* DataGun::Get(GunTypeName type) const {
  // An index past the end and an empty slot both give null, so callers need only one check.
  auto i = static_cast<size_t>(type);
  return i < DataGunList.size() ? DataGunList[i].get() : nullptr;
}

void DataGun::Set(GunTypeName type, BaseGun* gunTemplate) {
  auto i = static_cast<size_t>(type);
  // The list grows to fit the type: index 4 in a list of two makes five entries, and the skipped
  // ones read as null.
  if (DataGunList.size() <= i) DataGunList.resize(i + 1);
  DataGunList[i] = gunTemplate;
}

// ---------------------------------------------------------------- top bar

namespace {

// Null when there is no rig or no top bar; the two helpers below then do nothing.
WeaponHud* Top() {
  PlayerRig* rig = PlayerRig::Get();
  return rig ? rig->Hud() : nullptr;
}

void ShowDestroyButtons(bool show) {
  if (WeaponHud* top = Top()) top->ShowDestroyButton(show);
}
void ShowInfo(bool show) {
  if (WeaponHud* top = Top()) top->ShowInfoUI(show);
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

void PlayerController::Fields(eng::FieldVisitor& v) {
  v("scopeOverlay", scopeOverlay);
  v("_FOVcache", _FOVcache);
  v("_FOVscoped", _FOVscoped);
  v("leftCamBound", leftCamBound);
  v("upCamBound", upCamBound);
  v("rightCamBound", rightCamBound);
  v("downCamBound", downCamBound);
  v("smoothTime", smoothTime);
  v("dataGun", dataGun);
  v("gunMovingPos", gunMovingPos);
  v("destroyCartridgeItemsUI", destroyCartridgeItemsUI);
  v("destroyCartridgeUI", destroyCartridgeUI);
  v("x2Obj", x2Obj);
  v("destroyButtonImg", destroyButtonImg);
  v("SniperGun", SniperGun);
  v("TapArea", TapArea);
  v("m_camera", m_camera);
}

void PlayerController::Awake() {
  if (!m_camera) {
    // A camera assigned in the scene wins, then the rig's, then the engine's main camera.
    PlayerRig* rig = PlayerRig::Get();
    if (rig && rig->camera) m_camera = rig->camera->GetComponent<eng::Camera>();
    if (!m_camera) m_camera = eng::Camera::main();
  }
  IsInteractive = false;
}

void PlayerController::OnEnable() { HookTapArea(); }

// Called on enable, each frame and from SetTapAreaTarget, so a tap area assigned late still gets
// connected. The remembered area makes repeat calls harmless; without it every frame would add
// three more listeners.
void PlayerController::HookTapArea() {
  eng::GameObject* area = TapArea.get();
  if (!area || hookedTapArea_ == area) return;
  auto* events = area->GetComponent<eng::ui::PointerEvents>();
  if (!events) events = area->AddComponent<eng::ui::PointerEvents>();
  // The listeners live on the tap area and may outlast this controller, so they hold a Ref and
  // check it.
  eng::Ref<PlayerController> self(this);
  events->onPointerDown.Add([self](eng::ui::PointerEventData& e) {
    if (self) self->OnPointerDown(e);
  });
  events->onDrag.Add([self](eng::ui::PointerEventData& e) {
    if (self) self->OnDrag(e);
  });
  events->onPointerUp.Add([self](eng::ui::PointerEventData& e) {
    if (self) self->OnPointerUp(e);
  });
  hookedTapArea_ = area;
}

void PlayerController::SetTapAreaTarget(bool on) {
  HookTapArea();
  if (!TapArea) return;
  if (auto* img = TapArea->GetComponent<eng::ui::Image>()) img->raycastTarget = on;
}

Scope* PlayerController::ScopeComponent() const { return scopeOverlay ? scopeOverlay->GetComponent<Scope>() : nullptr; }

// ---------------------------------------------------------------- touches

bool PlayerController::InPlay() const {
  // A rig without a game controller (a test bench) is always in play.
  PlayState* gm = PlayState::Instance();
  return !gm || gm->InPlay();
}

void PlayerController::OnPointerDown(const eng::ui::PointerEventData& e) {
  if (!InPlay()) return;
  m_ispointDown = true;
  // The drag starts from here; otherwise the first drag would measure from where the previous
  // touch ended and the view would jump.
  lastMousePosition = glm::vec3(e.position, 0.f);
}

void PlayerController::OnPointerUp(const eng::ui::PointerEventData&) {
  if (!InPlay()) return;
  m_ispointUp = true;
}

void PlayerController::OnDrag(const eng::ui::PointerEventData& e) {
  if (!InPlay() || !m_camera) return;
  const float dt = eng::Time::deltaTime();
  if (dt <= 0.f) return;  // paused: a drag cannot turn the view
  const glm::vec3 current(e.position, 0.f);
  // The movement becomes a speed in screen units per second, so 10 units in 0.02 s give 500.
  glm::vec3 delta = (current - lastMousePosition) / dt;

  // One critically damped smoothing step from 0 toward the target factor.
  constexpr float target = 0.007f;
  // The lower limit avoids dividing by zero when smoothTime is 0.
  const float omega = 2.f / std::max(0.0001f, smoothTime);
  const float x = omega * dt;
  const float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = 0.f - target;
  const float temp = (velocity + omega * change) * dt;
  // `velocity` carries over between drags, so the factor builds up over the first few. With
  // smoothTime 0.1 and dt 0.02, the first step from rest gives about 0.0004, and a speed of 500
  // turns the view about 0.22 degrees at gain 1.
  velocity = (velocity - omega * temp) * exp;
  float factor = target + (change + temp) * exp;
  // A step that overshoots is held at the target, and the stored velocity is cleared so it does
  // not push past again.
  if (factor > target) {
    factor = target;
    velocity = 0.f;
  }

  // The player's own gain on top (1 by default, which changes nothing).
  const ComfortSettings& comfort = ComfortSettings::Current();
  const Scope* scope = ScopeComponent();
  delta *= factor * (scope && scope->shown() ? comfort.scopeSensitivity : comfort.aimSensitivity);
  lastMousePosition = current;
  eng::Transform* cam = m_camera->transform();
  // Dragging toward larger y lowers the pitch, toward upCamBound; dragging toward larger x raises
  // the yaw.
  glm::vec3 euler = cam->eulerAngles() + glm::vec3(-delta.y, delta.x, 0.f);
  euler.x = ClampAngle(euler.x, upCamBound, downCamBound);
  euler.y = ClampAngle(euler.y, leftCamBound, rightCamBound);
  cam->SetEulerAngles(euler);
}

// Shifts the window by whole turns to the copy nearest the angle, since the same direction may
// read as -10 or 350. With a window of -30 to 45, an angle of 350 gives k = 1 and the range 330 to
// 405, so it stays; 300 becomes 330. `min` must not exceed `max`.
float PlayerController::ClampAngle(float angle, float min, float max) {
  const float k = std::floor((angle - ((min + max) / 2.f - 180.f)) / 360.f);
  return std::clamp(angle, 360.f * k + min, 360.f * k + max);
}

// ---------------------------------------------------------------- per frame

void PlayerController::Update() {
  HookTapArea();
  // The release is tested first, so a press and release within one frame count as a cancelled
  // scope. OffScoped reads CanShoot to choose its path, so the flag is cleared only after both
  // calls.
  if (m_ispointUp) {
    OffScoped();
    if (CanShoot) Shooting();
    CanShoot = false;
    m_ispointDown = m_ispointUp = false;
  } else if (m_ispointDown && IsInteractive && !IsShowEnemyPopup) {
    // Until this branch can run, the press flag stays set, so a finger held through the reload
    // raises the scope as soon as IsInteractive returns.
    OnScoped();
    m_ispointDown = m_ispointUp = false;
  }
}

void PlayerController::TweenFieldOfView(float to) {
  eng::Camera* cam = m_camera.get();
  if (!cam) return;
  // The camera is the tween's target, so killing the camera's tweens stops the zoom.
  eng::Tween::To(
      cam, [cam] { return cam->fieldOfView; }, [cam](float f) { cam->fieldOfView = f; }, to, 0.1f);
}

void PlayerController::OnScoped() {
  ShowDestroyButtons(false);
  ShowInfo(false);
  BaseGun* gun = SniperGun.get();
  eng::Ref<PlayerController> self(this);
  // Runs when the slide ends, or at once with no weapon. It reads SniperGun again because the
  // weapon may have been replaced during the 0.1 s slide.
  auto open = [self] {
    if (!self) return;
    if (BaseGun* g = self->SniperGun.get()) {
      g->gameObject()->SetActive(false);
      eng::Tween::Kill(g->transform());
    }
    self->TweenFieldOfView(self->_FOVscoped);
    if (Scope* s = self->ScopeComponent()) s->Show();
  };
  if (!gun) {
    open();
    return;
  }
  eng::Tween::LocalMove(gun->transform(), Handed(gunMovingPos), 0.1f).SetEase(eng::Ease::OutQuart).OnComplete(open);
}

void PlayerController::OffScoped() {
  const bool showButtons = PlayerDataManager::GetHasDestroyButtonShow();
  BaseGun* gun = SniperGun.get();
  // CanShoot here means a shot follows in this same frame, so the weapon is shown again at rest
  // and new presses are held back.
  if (CanShoot) {
    IsInteractive = false;
    TweenFieldOfView(_FOVcache);
    if (gun) {
      gun->gameObject()->SetActive(true);
      gun->transform()->SetLocalPosition(Handed(kGunRestPosition));
    }
    if (Scope* s = ScopeComponent()) s->Hide();
    if (showButtons) ShowDestroyButtons(true);
    ShowInfo(true);
    return;
  }
  if (gun) {
    // The slide must be stopped here, or its completion would open the scope after the finger has
    // already lifted.
    eng::Tween::Kill(gun->transform());
    gun->transform()->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    gun->gameObject()->SetActive(true);
    gun->transform()->SetLocalPosition(Handed(kGunRestPosition));
  }
  if (showButtons) ShowDestroyButtons(true);
  ShowInfo(true);
  // The zoom-in may still be running; it is killed so that two tweens do not write the field of
  // view at once.
  if (m_camera) eng::Tween::Kill(m_camera.get());
  TweenFieldOfView(_FOVcache);
  if (Scope* s = ScopeComponent()) s->Hide();
  // Nothing was fired, so there is no reload to wait for and the next press can raise the scope.
  IsInteractive = true;
}

void PlayerController::Shooting() {
  IsShooting = true;
  ++ShotsFired;
  if (PlayerDataManager::GetCurrentGun() == GunTypeName::Normal) IsDestroyGun = false;
  BaseGun* gun = SniperGun.get();
  const int stored = PlayerDataManager::GetDestroyBulletAmount();
  // A stored count means a destroy gun is in use. With 3 stored, 2 remain and the shot goes on
  // below; with 1 stored, 0 remain and ResetGun fires that last shell itself.
  if (stored != 0) {
    const int left = stored - 1;
    PlayerDataManager::SetDestroyBulletAmount(left);
    m_DestroyBulletAmount = left;
    CheckCartridge(left);
    if (left == 0) {
      if (destroyCartridgeUI) destroyCartridgeUI->SetActive(false);
      if (destroyButtonImg) destroyButtonImg->SetEnabled(true);
      if (WeaponHud* top = Top()) {
        top->ResetAllDestroyButton();
        top->PlayAnimAllDestroyButton();
      }
      ResetGun();
      if (BaseGun* rifle = SniperGun.get()) rifle->Preparing();
      // Returning here matters: ResetGun has destroyed the weapon `gun` points to, and the shot
      // has already been fired.
      return;
    }
  }
  if (!gun) return;
  gun->ExploreFx();
  gun->Fire();
  // The shot may have started the last-shot view and put the weapon away;
  // the reload still runs so the controller is ready when play resumes.
  if (BaseGun* g = SniperGun.get()) g->Preparing();
}

// ---------------------------------------------------------------- weapons

void PlayerController::LoadGun() {
  // The old weapon goes before the template is checked, so a missing template leaves the player
  // with none.
  DestroyGun();
  BaseGun* tpl = dataGun.Get(PlayerDataManager::GetCurrentGun());
  if (!tpl) {
    eng::Log::Error(eng::Str("PlayerController: no weapon template for gun type ",
                             static_cast<int>(PlayerDataManager::GetCurrentGun())));
    return;
  }
  eng::Transform* parent = m_camera ? m_camera->transform() : transform();
  eng::GameObject* copy = eng::Instantiate(*tpl->gameObject(), parent);
  if (!copy) return;
  copy->transform().SetLocalPosition(Handed(kGunRestPosition));
  HandWeaponModel(copy->transform());
  copy->transform().SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  BaseGun* gun = copy->GetComponent<BaseGun>();
  if (gun) {
    // The weapon aims through `main`; without it the rifle's ray is never cast and its shots do no
    // damage.
    gun->owner = this;
    if (m_camera) gun->main = m_camera;
  }
  SniperGun = gun;
}

void PlayerController::ResetGun() {
  if (BaseGun* gun = SniperGun.get()) gun->Fire();
  // IsDestroyGun stays set until the next rifle shot: the shell just fired
  // is still a destroy-gun hit when it lands.
  PlayerDataManager::SetCurrentGun(GunTypeName::Normal);
  // LoadGun picks its template from the current gun, so the type has to be set before this call.
  LoadGun();
}

void PlayerController::DestroyGun() {
  // Removal is immediate, so the old and new weapons never hang under the camera together.
  if (BaseGun* gun = SniperGun.get()) eng::DestroyImmediate(gun->gameObject());
  SniperGun.reset();
}

void PlayerController::Reset() {
  DestroyGun();
  if (eng::Camera* cam = m_camera.get()) {
    // Only the camera's own tweens (the zoom): the watch view's rise after
    // the last shot runs on into the win screen.
    eng::Tween::Kill(cam);
    cam->fieldOfView = 60.f;
  }
  // Hiding also stops the fade, so it cannot set CanShoot again after the line below clears it.
  if (Scope* s = ScopeComponent()) s->Hide();
  CanShoot = false;
  m_ispointDown = m_ispointUp = false;
}

void PlayerController::ChangeToDestroyGun(GunTypeName type, bool loadNow) {
  IsDestroyGun = true;
  PlayerDataManager::SetCurrentGun(type);
  if (loadNow) LoadGun();
  // Rounds add to what is left: 2 remaining become 5. With `loadNow` false only the type and count
  // change, and the weapon in hand stays until the next LoadGun.
  m_DestroyBulletAmount += 3;
  PlayerDataManager::SetDestroyBulletAmount(m_DestroyBulletAmount);
}

// ---------------------------------------------------------------- cartridge

void PlayerController::CheckCartridge(int bulletCount) {
  // Three or more rounds show every slot full. With three slots, 2 rounds empty the first slot, 1
  // empties the first two and 0 empties all.
  if (bulletCount > 2)
    SetActiveCartridgeItem(0, true);
  else
    SetActiveCartridgeItem(bulletCount, false);
}

void PlayerController::SetActiveCartridgeItem(int offset, bool full) {
  const int n = static_cast<int>(destroyCartridgeItemsUI.size());
  // Only the first n - offset slots are touched and the rest keep their look, so the display
  // relies on having been filled before it counts down.
  for (int i = 0; i < n - offset; ++i) {
    eng::GameObject* slot = destroyCartridgeItemsUI[static_cast<size_t>(i)].get();
    if (!slot || slot->transform().childCount() < 2) continue;
    slot->transform().GetChild(0)->gameObject()->SetActive(full);
    slot->transform().GetChild(1)->gameObject()->SetActive(!full);
  }
}

void PlayerController::SetUpForCartridge(const std::vector<eng::Ref<eng::GameObject>>& slots, eng::GameObject* panel,
                                         eng::ui::Image* buttonImg) {
  destroyCartridgeItemsUI = slots;
  destroyCartridgeUI = panel;
  destroyButtonImg = buttonImg;
}

void PlayerController::ShowSelectedCartridge(GunTypeName type) {
  if (WeaponHud* top = Top()) top->ShowSelectedCartridge(type);
}

}  // namespace game
