/*
 * Adds a second page of comfort settings to a finished settings panel and turns between the two
 * pages. A tap on a choice goes through Change, which stores the new ComfortSettings, and Refresh
 * then redraws the controls from what was stored; a slider redraws itself first and reports
 * through onChange. ComfortSettings is the shared state: the page holds just its page number, and
 * a slider the value it shows. Attach needs a panel that is already built, because it looks up the
 * node named Panel and puts the new page beside it.
 */
#include "game/ui/UISettingMore.h"

#include <cmath>
#include <cstdio>

#include "game/ui/ScreenServices.h"
#include "game/ui/UISetting.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiSprites.h"

namespace game {

// ---------------------------------------------------------------- slider

void ComfortSlider::Fields(eng::FieldVisitor& v) {
  v("track", track);
  v("fill", fill);
  v("handle", handle);
  v("valueText", valueText);
  v("minValue", minValue);
  v("maxValue", maxValue);
  v("step", step);
}

// Press and drag share Pick, so a press away from the handle moves it there at once. The handlers
// hold a Ref and test it, so they do not rely on the slider still being there.
void ComfortSlider::Awake() {
  auto* events = gameObject()->GetComponent<eng::ui::PointerEvents>();
  if (!events) events = gameObject()->AddComponent<eng::ui::PointerEvents>();
  eng::Ref<ComfortSlider> self(this);
  events->onPointerDown.Add([self](eng::ui::PointerEventData& e) {
    if (self) self->Pick(e);
  });
  events->onDrag.Add([self](eng::ui::PointerEventData& e) {
    if (self) self->Pick(e);
  });
}

float ComfortSlider::ValueAt(glm::vec2 screenPoint) const {
  const eng::ui::RectTransform* t = track.get();
  // With no track there is nothing to measure against, so the current value stands.
  if (!t) return value_;
  const eng::ui::Rect r = t->rect();
  const glm::vec2 local = t->ScreenToLocal(screenPoint);
  // Points beyond the track count as its ends, and a track of no width counts as the left end,
  // which avoids a division by zero. On a track 720 wide, a point 310 from the left gives a share
  // of 0.43, or about 1.0035 in the range 0.25 to 2.
  const float share = r.width > 0.f ? std::clamp((local.x - r.xMin()) / r.width, 0.f, 1.f) : 0.f;
  return minValue + share * (maxValue - minValue);
}

void ComfortSlider::SetShown(float v) {
  // Steps count from minValue, not from zero: 1.0035 lies 15.07 steps of 0.05 above 0.25, which
  // rounds to 15 and gives 1.00. A step of zero or less turns snapping off.
  if (step > 0.f) v = minValue + std::round((v - minValue) / step) * step;
  // Clamped after rounding, which can overshoot maxValue when the range is not a whole number of
  // steps. std::clamp needs minValue to be no greater than maxValue.
  value_ = std::clamp(v, minValue, maxValue);
  const float share = maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0.f;
  if (fill) fill->SetFillAmount(share);
  // The handle is anchored at the track's centre, so a share of 0 puts it at -360 on a track 720
  // wide and a share of 1 at 360. sizeDelta.x equals the width only while the track's anchors meet
  // in one point, as Slider builds it.
  if (handle && track) handle->anchoredPosition.x = (share - 0.5f) * track->sizeDelta.x;
  if (valueText) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.2fx", static_cast<double>(value_));
    valueText->SetText(buf);
  }
}

void ComfortSlider::Pick(const eng::ui::PointerEventData& e) {
  const float before = value_;
  SetShown(ValueAt(e.position));
  // Compares snapped values, so a drag that stays within one step does not store the settings
  // again.
  if (value_ != before && onChange) onChange(value_);
}

// ---------------------------------------------------------------- page

void UISettingMore::Fields(eng::FieldVisitor& v) {
  v("firstPage", firstPage);
  v("secondPage", secondPage);
  v("btnMore", btnMore);
  v("btnBack", btnBack);
  v("aimSlider", aimSlider);
  v("scopeSlider", scopeSlider);
  v("btnLeftHanded", btnLeftHanded);
  v("btnXray", btnXray);
  v("btnLargeText", btnLargeText);
  v("btnReducedMotion", btnReducedMotion);
  v("btnHapticsOff", btnHaptics[0]);
  v("btnHapticsLight", btnHaptics[1]);
  v("btnHapticsStrong", btnHaptics[2]);
}

// Edits a copy and sets it whole, so a control alters its own field while the others keep their
// live values.
void UISettingMore::Change(const std::function<void(ComfortSettings&)>& edit) {
  ComfortSettings s = ComfortSettings::Current();
  edit(s);
  ComfortSettings::Set(s);
}

void UISettingMore::Awake() {
  eng::Ref<UISettingMore> self(this);
  auto on = [self](eng::Ref<eng::ui::Button>& b, std::function<void(ComfortSettings&)> edit) {
    if (!b) return;
    // edit is captured by value because the listener outlives this call. The choice is stored
    // before self is tested, since only the redraw needs the page.
    b->onClick.AddListener([self, edit] {
      screens::ButtonSound();
      Change(edit);
      if (self) self->Refresh();
    });
  };
  if (btnMore)
    btnMore->onClick.AddListener([self] {
      screens::ButtonSound();
      if (self) self->ShowPage(1);
    });
  if (btnBack)
    btnBack->onClick.AddListener([self] {
      screens::ButtonSound();
      if (self) self->ShowPage(0);
    });
  on(btnLeftHanded, [](ComfortSettings& s) { s.leftHanded = !s.leftHanded; });
  on(btnXray,
     [](ComfortSettings& s) { s.xrayLook = s.xrayLook == XrayLook::Classic ? XrayLook::Hatched : XrayLook::Classic; });
  on(btnLargeText,
     [](ComfortSettings& s) { s.textSize = s.textSize == TextSize::Normal ? TextSize::Large : TextSize::Normal; });
  on(btnReducedMotion, [](ComfortSettings& s) { s.reducedMotion = !s.reducedMotion; });
  // The button's index becomes the enum value, so the order of btnHaptics must match
  // HapticsStrength.
  for (int i = 0; i < 3; ++i)
    on(btnHaptics[static_cast<size_t>(i)], [i](ComfortSettings& s) { s.haptics = static_cast<HapticsStrength>(i); });
  // No Refresh is needed for the sliders: Pick has already shown the value before it calls
  // onChange.
  if (aimSlider) aimSlider->onChange = [](float v) { Change([v](ComfortSettings& s) { s.aimSensitivity = v; }); };
  if (scopeSlider) scopeSlider->onChange = [](float v) { Change([v](ComfortSettings& s) { s.scopeSensitivity = v; }); };
}

// The component sits on the panel's root, so activating the panel lands here and brings back the
// first page.
void UISettingMore::OnEnable() { ShowPage(0); }

void UISettingMore::ShowPage(int page) {
  // Any number other than 1 means the first page.
  page_ = page == 1 ? 1 : 0;
  if (firstPage) firstPage->SetActive(page_ == 0);
  if (secondPage) secondPage->SetActive(page_ == 1);
  // Redrawn on each turn to this page, so it picks up settings changed while it was hidden.
  if (page_ == 1) Refresh();
}

namespace {
// Relies on child 0 being the On picture and child 1 the Off picture, the order in which Toggle
// makes them; swapping them there would invert the display. A button with fewer than two children
// is left alone.
void ShowToggle(const eng::Ref<eng::ui::Button>& b, bool on) {
  if (!b) return;
  eng::Transform& t = b->gameObject()->transform();
  if (t.childCount() < 2) return;
  t.GetChild(0)->gameObject()->SetActive(on);
  t.GetChild(1)->gameObject()->SetActive(!on);
}
}  // namespace

void UISettingMore::Refresh() {
  const ComfortSettings& s = ComfortSettings::Current();
  if (aimSlider) aimSlider->SetShown(s.aimSensitivity);
  if (scopeSlider) scopeSlider->SetShown(s.scopeSensitivity);
  ShowToggle(btnLeftHanded, s.leftHanded);
  ShowToggle(btnXray, s.xrayLook == XrayLook::Hatched);
  ShowToggle(btnLargeText, s.textSize == TextSize::Large);
  ShowToggle(btnReducedMotion, s.reducedMotion);
  // The chosen strength gets the green sprite and the other two grey: a stored value of 1 lights
  // the middle button.
  for (int i = 0; i < 3; ++i)
    if (eng::ui::Button* b = btnHaptics[static_cast<size_t>(i)].get())
      if (auto* img = b->gameObject()->GetComponent<eng::ui::Image>())
        img->sprite = ui::UiSprites::Get(i == static_cast<int>(s.haptics) ? "btn_green" : "btn_grey");
}

// ---------------------------------------------------------------- building

namespace {

using namespace game::ui;

constexpr float kRowWidth = 860.f, kRowHeight = 136.f;

// Slider and Attach find the label by the name "Caption" and use it without a null test, so the
// name must stay the same in all three places.
eng::ui::RectTransform* Row(eng::ui::RectTransform* page, const char* name, const char* caption, float y) {
  eng::ui::RectTransform* row = Node(name, page, {0.5f, 1.f}, {0, y}, {kRowWidth, kRowHeight});
  AddImage(row, "pill_dark");
  eng::ui::Text* label = Label("Caption", row, caption, 50, palette::kWhite, {0.f, 0.5f}, {300, 0}, {540, 80});
  label->alignment = eng::ui::TextAnchor::MiddleLeft;
  return row;
}

eng::ui::Button* Toggle(eng::ui::RectTransform* page, const char* name, const char* caption, float y) {
  eng::ui::RectTransform* row = Row(page, name, caption, y);
  ButtonParts b = MakeButton("Toggle", row, "", {1.f, 0.5f}, {-120, 0}, {180, 94});
  b.image->color = eng::gfx::Color(0.f);
  ImageNode("On", b.rt, "toggle_on", {0.5f, 0.5f}, {0, 0}, {180, 94});
  ImageNode("Off", b.rt, "toggle_off", {0.5f, 0.5f}, {0, 0}, {180, 94});
  return b.button;
}

ComfortSlider* Slider(eng::ui::RectTransform* page, const char* name, const char* caption, float y) {
  eng::ui::RectTransform* row = Row(page, name, caption, y);
  // Caption on top-left, value on top-right, the track below them.
  eng::ui::Text* label = row->transform()->Find("Caption")->gameObject()->GetComponent<eng::ui::Text>();
  label->rectTransform()->anchoredPosition = {300, 26};
  label->rectTransform()->sizeDelta = {540, 64};
  eng::ui::Text* value = Label("Value", row, "1.00x", 46, palette::kGold, {1.f, 0.5f}, {-110, 26}, {170, 64});
  value->alignment = eng::ui::TextAnchor::MiddleRight;
  // The touch area is 800 by 70 around a track of 720 by 26, so a finger need not hit the thin
  // bar; a press in the 40 units past either end gives the minimum or maximum.
  eng::ui::RectTransform* area = Node("Slider", row, {0.5f, 0.5f}, {0, -34}, {800, 70});
  auto* hit = area->gameObject()->AddComponent<eng::ui::Image>();
  hit->color = eng::gfx::Color(0.f);
  hit->raycastTarget = true;
  eng::ui::RectTransform* track = Node("Track", area, {0.5f, 0.5f}, {0, 0}, {720, 26});
  AddImage(track, "bar_bg");
  eng::ui::Image* fill = ImageNode("Fill", track, "bar_fill", {0.5f, 0.5f}, {0, 0}, {712, 18});
  fill->type = eng::ui::ImageType::Filled;
  fill->fillMethod = eng::ui::FillMethod::Horizontal;
  fill->fillOrigin = 0;
  fill->preserveAspect = false;
  eng::ui::RectTransform* handle =
      ImageNode("Handle", track, "dot_on", {0.5f, 0.5f}, {0, 0}, {58, 58})->rectTransform();
  auto* s = area->gameObject()->AddComponent<ComfortSlider>();
  s->track = track;
  s->fill = fill;
  s->handle = handle;
  s->valueText = value;
  return s;
}

}  // namespace

// Returns null and changes nothing if the root has no usable "Panel" child. Call it once per
// panel, since each call makes the panel taller and adds another button and page.
UISettingMore* UISettingMore::Attach(UISetting& settings) {
  eng::ui::RectTransform* root = settings.gameObject()->GetComponent<eng::ui::RectTransform>();
  eng::Transform* panelT = root->transform()->Find("Panel");
  eng::ui::RectTransform* panel = panelT ? panelT->gameObject()->GetComponent<eng::ui::RectTransform>() : nullptr;
  if (!panel) return nullptr;
  // The first page grows by a row for MORE, under the three toggles.
  panel->sizeDelta.y += 150.f;
  // MORE hangs 840 below the panel's top. RATE US is anchored 150 above the bottom, so growing the
  // panel from 1080 to 1230 moves it from 930 to 1080 below the top and clears room for MORE.
  ButtonParts more = MakeButton("BtnMore", panel, "btn_blue", {0.5f, 1.f}, {0, -840}, {560, 150}, "MORE", 66);

  eng::ui::RectTransform* page = Node("PanelMore", root, {0.5f, 0.5f}, {0, 0}, {960, 1640});
  AddImage(page, "panel");
  Label("Title", page, "MORE", 96, palette::kGold, {0.5f, 1.f}, {0, -110}, {700, 120})->outlineDistance = 7;
  ComfortSlider* aim = Slider(page, "Aim", "AIM SPEED", -270);
  ComfortSlider* scope = Slider(page, "ScopeAim", "SCOPE AIM SPEED", -420);
  eng::ui::Button* left = Toggle(page, "LeftHanded", "LEFT-HANDED", -570);
  eng::ui::Button* xray = Toggle(page, "Xray", "COLOUR-SAFE X-RAY", -720);
  eng::ui::Button* large = Toggle(page, "LargeText", "LARGE TEXT", -870);
  eng::ui::Button* motion = Toggle(page, "ReducedMotion", "REDUCED MOTION", -1020);
  eng::ui::RectTransform* haptics = Row(page, "Haptics", "HAPTICS", -1170);
  auto* hapticsCaption = haptics->transform()->Find("Caption")->gameObject()->GetComponent<eng::ui::RectTransform>();
  // The first strength button sits 490 from the right of a row 860 wide, which is 370 from the
  // left, so the caption shrinks from 540 to 220 to keep clear of it.
  hapticsCaption->anchoredPosition.x = 140;
  hapticsCaption->sizeDelta.x = 220;
  std::array<eng::ui::Button*, 3> strength{};
  const char* names[3] = {"OFF", "LIGHT", "STRONG"};
  for (int i = 0; i < 3; ++i)
    strength[static_cast<size_t>(i)] = MakeButton(std::string("Btn") + names[i], haptics, "btn_grey", {1.f, 0.5f},
                                                  {-490.f + i * 190.f, 0}, {180, 100}, names[i], 40)
                                           .button;
  ButtonParts back = MakeButton("BtnBack", page, "btn_orange", {0.5f, 0.f}, {0, 140}, {560, 160}, "BACK", 70);

  auto* second = root->gameObject()->AddComponent<UISettingMore>();
  second->firstPage = panel->gameObject();
  second->secondPage = page->gameObject();
  second->btnMore = more.button;
  second->btnBack = back.button;
  second->aimSlider = aim;
  second->scopeSlider = scope;
  second->btnLeftHanded = left;
  second->btnXray = xray;
  second->btnLargeText = large;
  second->btnReducedMotion = motion;
  for (size_t i = 0; i < 3; ++i) second->btnHaptics[i] = strength[i];
  // The panel is built and awake already: wake the new parts the same way.
  const bool shown = root->gameObject()->activeSelf();
  // With a hidden panel, the page is still active as the root turns on, so its sliders can wake as
  // well. Then the page is hidden and the root goes back to the state it was found in.
  root->gameObject()->SetActive(true);
  page->gameObject()->SetActive(false);
  if (!shown) root->gameObject()->SetActive(false);
  return second;
}

}  // namespace game
