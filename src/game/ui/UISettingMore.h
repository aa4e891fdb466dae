#pragma once
// The settings panel's second page: comfort and accessibility. "MORE" on
// the first page turns to it and "BACK" returns; the panel always opens on
// its first page. Every control stores its choice at once and the game
// applies it at once (ComfortSettings).
//
//   aim and scope-aim sensitivity   sliders, 0.25x .. 2x in steps of 0.05
//   left-handed, colour-safe x-ray, large text, reduced motion   toggles
//   haptics                          OFF / LIGHT / STRONG
#include <array>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Text.h"
#include "game/data/ComfortSettings.h"

namespace game {

class UISetting;

// A horizontal slider over a range: press or drag on it to set the value.
class ComfortSlider : public eng::Component {
  ENG_COMPONENT(ComfortSlider)
 public:
  eng::Ref<eng::ui::RectTransform> track;
  eng::Ref<eng::ui::Image> fill;
  eng::Ref<eng::ui::RectTransform> handle;
  eng::Ref<eng::ui::Text> valueText;
  float minValue = ComfortSettings::kMinSensitivity, maxValue = ComfortSettings::kMaxSensitivity;
  float step = 0.05f;

  float value() const { return value_; }
  // Shows `v` (snapped to the range and step) without telling anyone.
  void SetShown(float v);
  // The value under a screen point (the track's left end is minValue).
  float ValueAt(glm::vec2 screenPoint) const;
  std::function<void(float)> onChange;

  void Awake() override;
  void Fields(eng::FieldVisitor& v) override;

 private:
  void Pick(const eng::ui::PointerEventData& e);
  float value_ = 1.f;
};

class UISettingMore : public eng::Component {
  ENG_COMPONENT(UISettingMore)
 public:
  eng::Ref<eng::GameObject> firstPage, secondPage;
  eng::Ref<eng::ui::Button> btnMore, btnBack;
  eng::Ref<ComfortSlider> aimSlider, scopeSlider;
  eng::Ref<eng::ui::Button> btnLeftHanded, btnXray, btnLargeText, btnReducedMotion;
  std::array<eng::Ref<eng::ui::Button>, 3> btnHaptics;  // OFF, LIGHT, STRONG

  void ShowPage(int page);  // 0 first, 1 second
  int page() const { return page_; }
  // Shows every control from the live settings.
  void Refresh();

  // Adds the MORE button and the second page to a built settings panel.
  static UISettingMore* Attach(UISetting& settings);

  void Awake() override;
  void OnEnable() override;
  void Fields(eng::FieldVisitor& v) override;

 private:
  static void Change(const std::function<void(ComfortSettings&)>& edit);
  int page_ = 0;
};

}  // namespace game
