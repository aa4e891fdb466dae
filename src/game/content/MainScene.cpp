/*
 * Builds the main scene in code and lists it with the level scenes for the engine to load. The
 * main scene is assembled in one pass: each manager is created as a component on its own object,
 * and the pointers gathered on the way are handed to the game controller, the player rig and the
 * screens at the end. The shared tables feed the player data, the shop's models and the
 * notifications, and those steps are skipped when there are none. Level scenes take the other
 * path: their entries hold a file path, and the file is built into objects through the template
 * lookup when the scene loads.
 */
#include "game/content/MainScene.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "game/combat/CameraController.h"
#include "game/combat/CombatTemplates.h"
#include "game/combat/PlayerController.h"
#include "game/combat/PlayerRig.h"
#include "game/content/ComfortRig.h"
#include "game/content/SceneLoader.h"
#include "game/content/SkinModels.h"
#include "game/content/Sounds.h"
#include "game/content/Templates.h"
#include "game/data/GameTables.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/GameManager.h"
#include "game/level/PrefabStorage.h"
#include "game/services/ads/AdManager.h"
#include "game/services/ads/AdOverlay.h"
#include "game/services/ads/AppOpenAdManager.h"
#include "game/services/ads/MaxMediationController.h"
#include "game/services/analytics/AttributionStartup.h"
#include "game/services/analytics/GameService.h"
#include "game/services/analytics/NotificationManager.h"
#include "game/sound/SoundManager.h"
#include "game/ui/LoadingCover.h"
#include "game/ui/ScreenServices.h"
#include "game/ui/UiController.h"

namespace game::content {
namespace {

// Each source sits on its own child object of the owner, so the three sounds below have separate
// sources.
eng::AudioSource* NewSource(eng::GameObject* owner, const char* name) {
  return eng::NewObject(name, &owner->transform())->AddComponent<eng::AudioSource>();
}

}  // namespace

// The order matters: the player data exists before the UI and the game controller that take it,
// and the camera object before the rig built on it. The result is always true, so a null UI
// doesn't fail the load.
bool BuildMainScene(const MainSceneConfig& config) {
  // Persistent data first: the game controller reads it when it is created.
  auto* data = eng::NewObject("PlayerDataManager")->AddComponent<PlayerDataManager>();
  if (config.tables) data->UseTables(*config.tables);

  eng::GameObject* soundGo = eng::NewObject("SoundManager");
  auto* soundData = soundGo->AddComponent<SoundData>();
  FillSoundData(*soundData);
  auto* sound = soundGo->AddComponent<SoundManager>();
  sound->soundData = soundData;
  sound->bgMusic = NewSource(soundGo, "BgMusic");
  sound->fxSound = NewSource(soundGo, "FxSound");
  sound->fxSoundFootStep = NewSource(soundGo, "FootStep");
  // Reads a clip that FillSoundData has to set first, so the fill must stay above this line. The
  // other two sources get no clip here.
  sound->fxSoundFootStep->SetClip(soundData->AudioFootStep);

  auto* storage = eng::NewObject("PrefabStorage")->AddComponent<PrefabStorage>();
  // City: clear noon blue; beach: warm and bright; bonus: dusk violet.
  storage->skyboxes = {
      eng::RenderSettings::MakeGradientSky({0.20f, 0.45f, 0.85f, 1}, {0.72f, 0.84f, 0.95f, 1},
                                           {0.35f, 0.38f, 0.42f, 1}),
      eng::RenderSettings::MakeGradientSky({0.10f, 0.55f, 0.95f, 1}, {0.98f, 0.90f, 0.72f, 1},
                                           {0.85f, 0.78f, 0.60f, 1}),
      eng::RenderSettings::MakeGradientSky({0.25f, 0.12f, 0.45f, 1}, {0.95f, 0.55f, 0.45f, 1},
                                           {0.20f, 0.15f, 0.25f, 1}),
  };
  // The rifle, its bullet and the shop's preview show the shop table's models.
  if (config.tables) {
    UseSkinModels(config.tables->DataShopSkin);
    FillDisplayTemplates(*storage, config.tables->DataShopSkin);
  }
  eng::GameObject* adsGo = eng::NewObject("AdManager");
  auto* ads = adsGo->AddComponent<AdManager>();
  auto* mediation = adsGo->AddComponent<MaxMediationController>();
  ads->MaxMediation = mediation;
  // The two components point at each other, so both must exist before either link is set.
  mediation->adsManager = ads;
  // Coming back from the game's own full-screen ads shows no app-open ad.
  mediation->onFullscreenShow = [] { AppOpenAdManager::Instance()->IsShowAds = false; };
  eng::NewObject("GameService")->AddComponent<GameService>()->playerDataManager = data;
  eng::NewObject("AttributionStartup")->AddComponent<AttributionStartup>();

  eng::GameObject* cameraGo = eng::NewObject("Main Camera");
  cameraGo->tag = "MainCamera";
  auto* view = cameraGo->AddComponent<eng::Camera>();
  view->fieldOfView = 60.f;
  view->farClipPlane = 600.f;
  auto* camera = cameraGo->AddComponent<CameraController>();
  auto* time = eng::NewObject("TimeController")->AddComponent<TimeController>();
  eng::GameObject* playerGo = eng::NewObject("Player");
  auto* player = playerGo->AddComponent<PlayerController>();
  player->TapArea = eng::NewObject("TapArea", &playerGo->transform());
  // The player is inactive while the rig and comfort pieces are built on it, and this function
  // doesn't switch it back on itself.
  playerGo->SetActive(false);

  // May be null: the uses below that dereference it are guarded, while the game controller and the
  // screens are passed the null as it is.
  UiController* ui = UiController::Build(data);
  // Weapons, tap area, scope overlay and the camera the weapons hang under.
  BuildPlayerRig(player, cameraGo, ui ? &ui->ScopeUI : nullptr);
  if (ui) BuildComfort(*ui, *player);
  // The desktop ad SDK's full-screen ads and banner, above every screen.
  BuildAdOverlay();
  BuildLoadingCover(config.startupCover);
  auto* notifications = eng::NewObject("NotificationManager")->AddComponent<NotificationManager>();
  if (config.tables) notifications->data = config.tables->DataNotification;

  auto* gm = eng::NewObject("GameManager")->AddComponent<GameManager>();
  gm->playerDataManager = data;
  gm->uiController = ui;
  // This is the CameraController, not the eng::Camera on the same object.
  gm->mainCamera = camera;
  // No standalone bullet camera: each rifle bullet carries its own, which
  // the last shot switches on (see the combat templates).
  gm->timeController = time;
  gm->playerController = player;
  // The same references for the weapons, the level and the screens.
  PlayerRig& rig = *PlayerRig::Get();
  // The rig repeats references given to the game controller above, so replacing one of these
  // objects means updating both places.
  rig.player = player;
  rig.camera = camera;
  rig.time = time;
  if (ui) rig.topBar = ui->UiTop.get();
  screens::SetUi(ui);
  return true;
}

std::vector<eng::SceneEntry> BuildList(const MainSceneConfig& config) {
  // Registered before any entry can run, because level files name component types that must be
  // known when they are read.
  RegisterGameComponents();
  std::vector<eng::SceneEntry> list;
  // The config is captured by value because the callback outlives the caller's copy; its shared
  // pointer also keeps the tables alive. This entry must stay first, since scene 0 is the main
  // scene.
  list.push_back({"Main", [config](eng::Scene&) { return BuildMainScene(config); }});
  for (const LevelFile& level : LevelFiles()) {
    // Built per level and copied into its callback, so no entry depends on the loop variable or on
    // the config later.
    std::string path = config.assetsDir + "/levels/" + level.file;
    list.push_back({level.scene, [path](eng::Scene&) {
                      SceneLoadResult r = BuildSceneFromFile(path, FindTemplate);
                      // A level that can't be built is logged and reported as false for its own
                      // scene only; the list itself is already complete by then.
                      if (!r.ok) eng::Log::Error(r.error);
                      return r.ok;
                    }});
  }
  return list;
}

}  // namespace game::content
