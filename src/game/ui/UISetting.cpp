/*
 * Builds the settings panel and keeps the stored setting, the On or Off picture and, for music and
 * sound, the running SoundManager in step. Build makes the nodes and fills the fields, then Awake
 * wires the buttons and draws the stored state. The panel holds no copy of a setting: a toggle
 * reads the stored value, flips it and writes it back.
 */
#include "game/ui/UISetting.h"

#include "engine/core/Log.h"
#include "game/core/PlayState.h"
#include "game/data/PlayerDataManager.h"
#include "game/sound/SoundManager.h"
#include "game/ui/ScreenServices.h"
#include "game/ui/UiKit.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "platform/store/StoreLink.h"

namespace game {

void UISetting::Fields(eng::FieldVisitor& v) {
  UICanvas::Fields(v);
  v("btnMusic", btnMusic);
  v("btnSound", btnSound);
  v("vibrateBtn", vibrateBtn);
  v("btnRateUs", btnRateUs);
  v("backBtn", backBtn);
  v("btnMusicOn", btnMusicOn);
  v("btnMusicOff", btnMusicOff);
  v("btnSoundOn", btnSoundOn);
  v("btnSoundOff", btnSoundOff);
  v("vibrateOnBtn", vibrateOnBtn);
  v("vibrateOffBtn", vibrateOffBtn);
  v("applicationId", applicationId);
}

// Runs once per panel, so each button gets a single listener; a button field still null at this
// point is skipped and stays without one.
void UISetting::Awake() {
  if (btnMusic) btnMusic->onClick.AddListener([this] { ToggleMusic(); });
  if (btnSound) btnSound->onClick.AddListener([this] { ToggleSound(); });
  if (vibrateBtn) vibrateBtn->onClick.AddListener([this] { ToggleVibration(); });
  if (btnRateUs) btnRateUs->onClick.AddListener([this] { Rate(); });
  if (backBtn) backBtn->onClick.AddListener([this] { Close(); });
  RestoreSettings();
}

void UISetting::Open() {
  Show(true, true);
  if (PlayState* gm = screens::Game()) gm->Pause();
  screens::ButtonSound();
}

// The pause taken in Open ends here and not in Show, so the panel has to be closed through this
// method for the clock to run again.
void UISetting::Close() {
  Show(false, true);
  if (PlayState* gm = screens::Game()) gm->Resume();
  screens::ButtonSound();
}

namespace {
// Sets both pictures on each call, so one shows and the other is hidden whatever their state
// before; either may be null.
void ShowLook(const eng::Ref<eng::GameObject>& on, const eng::Ref<eng::GameObject>& off, bool isOn) {
  if (on) on->SetActive(isOn);
  if (off) off->SetActive(!isOn);
}
}  // namespace

// Changes the pictures and nothing else. A setting changed outside this panel shows here only
// after another call.
void UISetting::RestoreSettings() {
  ShowLook(btnMusicOn, btnMusicOff, PlayerDataManager::GetMusicSetting());
  ShowLook(btnSoundOn, btnSoundOff, PlayerDataManager::GetSoundSetting());
  ShowLook(vibrateOnBtn, vibrateOffBtn, PlayerDataManager::GetVibrationSetting());
}

// The new state comes from the stored setting, not from the picture: with music stored as on, `on`
// becomes false, the Off picture shows, false is stored and the SoundManager is told false.
void UISetting::ToggleMusic() {
  const bool on = !PlayerDataManager::GetMusicSetting();
  ShowLook(btnMusicOn, btnMusicOff, on);
  PlayerDataManager::SetMusicSetting(on);
  screens::ButtonSound();
  if (SoundManager* sm = SoundManager::Instance()) sm->SettingMusic(on);
}

void UISetting::ToggleSound() {
  const bool on = !PlayerDataManager::GetSoundSetting();
  ShowLook(btnSoundOn, btnSoundOff, on);
  PlayerDataManager::SetSoundSetting(on);
  // The click starts on the effects player in its old state, then the new
  // state applies to it.
  screens::ButtonSound();
  if (SoundManager* sm = SoundManager::Instance()) sm->SettingFxSound(on);
}

// Stores the choice and tells no running service, unlike the music and sound toggles.
void UISetting::ToggleVibration() {
  const bool on = !PlayerDataManager::GetVibrationSetting();
  ShowLook(vibrateOnBtn, vibrateOffBtn, on);
  PlayerDataManager::SetVibrationSetting(on);
  screens::ButtonSound();
}

// The component's own id wins over the one in the platform settings; with both empty it logs a
// warning and opens nothing.
void UISetting::Rate() {
  std::string id = applicationId;
  if (id.empty()) id = platform::Platform::Settings().app.applicationId;
  if (id.empty()) {
    eng::Log::Warning("No application id is set; the store page cannot be opened");
    return;
  }
  platform::StoreLink::Open(platform::StoreLink::MarketLink(id));
}

namespace {
struct ToggleRow {
  ui::ButtonParts button;
  eng::GameObject* on = nullptr;
  eng::GameObject* off = nullptr;
};

ToggleRow MakeToggle(eng::ui::RectTransform* panel, const char* name, const char* icon, const char* caption, float y) {
  using namespace game::ui;
  ToggleRow r;
  eng::ui::RectTransform* row = Node(name, panel, {0.5f, 1.f}, {0, y}, {720, 150});
  AddImage(row, "pill_dark");
  ImageNode("Icon", row, icon, {0.f, 0.5f}, {80, 0}, {96, 96});
  eng::ui::Text* label = Label("Caption", row, caption, 58, palette::kWhite, {0.f, 0.5f}, {300, 0}, {300, 80});
  label->alignment = eng::ui::TextAnchor::MiddleLeft;
  r.button = MakeButton("Toggle", row, "", {1.f, 0.5f}, {-130, 0}, {200, 104});
  // Blanks the button's own picture, leaving the On or Off picture placed on it as the visible
  // switch.
  r.button.image->color = eng::gfx::Color(0.f);
  r.on = ImageNode("On", r.button.rt, "toggle_on", {0.5f, 0.5f}, {0, 0}, {200, 104})->gameObject();
  r.off = ImageNode("Off", r.button.rt, "toggle_off", {0.5f, 0.5f}, {0, 0}, {200, 104})->gameObject();
  return r;
}
}  // namespace

UISetting* UISetting::Build(eng::ui::RectTransform* parent) {
  using namespace game::ui;
  eng::ui::RectTransform* root = MakeScreenRoot("UISetting", parent);
  Backdrop(root);
  eng::ui::RectTransform* panel = Node("Panel", root, {0.5f, 0.5f}, {0, 40}, {880, 1080});
  AddImage(panel, "panel");
  eng::ui::Text* title = Label("Title", panel, "SETTINGS", 96, palette::kGold, {0.5f, 1.f}, {0, -110}, {700, 120});
  title->outlineDistance = 7;
  // Rows are 150 high and 180 apart (-290 - 180 = -470, then -650), which leaves a gap of 30
  // between them.
  ToggleRow music = MakeToggle(panel, "Music", "icon_music", "MUSIC", -290);
  ToggleRow sound = MakeToggle(panel, "Sound", "icon_sound", "SOUND", -470);
  ToggleRow vibrate = MakeToggle(panel, "Vibrate", "icon_vibrate", "VIBRATE", -650);
  ButtonParts rate = MakeButton("BtnRateUs", panel, "btn_orange", {0.5f, 0.f}, {0, 150}, {560, 170}, "RATE US", 70);
  ButtonParts back = MakeButton("BackBtn", panel, "icon_close", {1.f, 1.f}, {-40, -40}, {140, 140});

  // The fields are filled before FinishScreen, because Awake wires just the buttons it finds set.
  auto* s = root->gameObject()->AddComponent<UISetting>();
  s->btnMusic = music.button.button;
  s->btnSound = sound.button.button;
  s->vibrateBtn = vibrate.button.button;
  s->btnRateUs = rate.button;
  s->backBtn = back.button;
  s->btnMusicOn = music.on;
  s->btnMusicOff = music.off;
  s->btnSoundOn = sound.on;
  s->btnSoundOff = sound.off;
  s->vibrateOnBtn = vibrate.on;
  s->vibrateOffBtn = vibrate.off;
  FinishScreen(root, false);
  return s;
}

}  // namespace game
