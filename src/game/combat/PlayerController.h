#pragma once
// The shooter at the vantage point. The player never moves: dragging turns
// the main camera, holding a finger down raises the rifle scope (the view
// zooms in and the overlay fades over it) and lifting it fires the loaded
// weapon. The controller loads the weapon (a BaseGun copied from `dataGun`)
// as a child of the main camera and counts the bullets of a destroy gun.
//
// Touches only set flags (press, release) or turn the camera (drag); each
// frame Update acts on the flags:
//   release pending            -> OffScoped, then Shooting if the scope was open
//   press pending, interactive -> OnScoped
//   otherwise                  -> the press waits (reload, monster warning)
#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "game/combat/BaseGun.h"
#include "game/core/Enums.h"

namespace game {

class Scope;

// Weapon templates by GunTypeName (Normal, Cannon, Bazooka, Plasma, B52).
struct DataGun {
  std::vector<eng::Ref<BaseGun>> DataGunList = std::vector<eng::Ref<BaseGun>>(5);

  BaseGun* Get(GunTypeName type) const;
  void Set(GunTypeName type, BaseGun* gunTemplate);
  void Fields(eng::FieldVisitor& v) { v("DataGunList", DataGunList); }
};

class PlayerController : public eng::Component {
  ENG_COMPONENT(PlayerController)
 public:
  // ---- Scene references and tuning ----
  eng::Ref<eng::GameObject> scopeOverlay;  // carries the Scope component
  float _FOVcache = 60.f;                  // field of view unscoped, degrees
  float _FOVscoped = 25.f;                 // field of view scoped, degrees
  float leftCamBound = -60.f;              // yaw window, degrees (may wrap)
  float upCamBound = -30.f;                // pitch window, degrees (may wrap)
  float rightCamBound = 60.f;
  float downCamBound = 45.f;
  float smoothTime = 0.1f;  // drag-factor smoothing, seconds, > 0
  DataGun dataGun;
  glm::vec3 gunMovingPos{0.3f, -1.2f, 2.f};  // weapon slide target when scoping (local)
  std::vector<eng::Ref<eng::GameObject>> destroyCartridgeItemsUI;
  eng::Ref<eng::GameObject> destroyCartridgeUI;
  eng::Ref<eng::GameObject> x2Obj;  // not read
  eng::Ref<eng::ui::Image> destroyButtonImg;

  // ---- State read by the flow, the level, the screens and the monsters ----
  eng::Ref<BaseGun> SniperGun;        // the weapon loaded, or none
  bool IsInteractive = false;         // a press may raise the scope
  bool IsShowEnemyPopup = false;      // the new-monster warning holds presses back
  bool CanShoot = false;              // the scope is fully open: a release fires
  bool IsDestroyGun = false;          // the loaded weapon is a destroy gun
  bool IsShooting = false;            // from the trigger until the reload starts
  int ShotsFired = 0;                 // trigger pulls of this run (the trace's tally)
  eng::Ref<eng::GameObject> TapArea;  // full-screen transparent image taking touches
  float velocity = 0.f;               // drag-factor smoothing state
  int m_DestroyBulletAmount = 0;
  eng::Ref<eng::Camera> m_camera;
  bool m_ispointDown = false;
  bool m_ispointUp = false;
  glm::vec3 lastMousePosition{0.f};

  // The weapon's rest pose under the camera.
  static constexpr glm::vec3 kGunRestPosition{1.f, -2.5f, 1.4f};

  // ---- Weapons ----
  void LoadGun();
  void ResetGun();
  void DestroyGun();
  void Reset();
  void ChangeToDestroyGun(GunTypeName type, bool loadNow);

  // ---- Cartridge display ----
  void CheckCartridge(int bulletCount);
  void SetActiveCartridgeItem(int offset, bool full);
  void SetUpForCartridge(const std::vector<eng::Ref<eng::GameObject>>& slots, eng::GameObject* panel,
                         eng::ui::Image* buttonImg);
  void ShowSelectedCartridge(GunTypeName type);

  // ---- Aiming and firing ----
  static float ClampAngle(float angle, float min, float max);
  void OnScoped();
  void OffScoped();
  void Shooting();
  // The tap area takes touches (in game) or lets them through (lobby).
  void SetTapAreaTarget(bool on);

  // ---- Touch input (from the tap area) ----
  void OnPointerDown(const eng::ui::PointerEventData& e);
  void OnDrag(const eng::ui::PointerEventData& e);
  void OnPointerUp(const eng::ui::PointerEventData& e);

  eng::Camera* MainCamera() const { return m_camera.get(); }
  Scope* ScopeComponent() const;

  void Fields(eng::FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  bool InPlay() const;
  void HookTapArea();
  void TweenFieldOfView(float to);
  eng::Ref<eng::GameObject> hookedTapArea_;
};

}  // namespace game
