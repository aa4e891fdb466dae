#pragma once
// A running engine with input and UI systems and one canvas, for UI tests.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"

namespace uitest {

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    engine.SetBuildList({{"Main", [](eng::Scene&) { return true; }}});
    engine.LoadSceneImmediate(0);
    engine.AddSystem(&input, eng::InputSystem::kOrder);
    engine.AddSystem(&ui, eng::ui::UiSystem::kOrder);
    ui.SetScreenSize({1080.f, 1920.f});
    root = eng::ui::NewUiObject("Canvas");
    canvas = root->gameObject()->AddComponent<eng::ui::Canvas>();
  }

  ~UiFixture() override {
    engine.RemoveSystem(&ui);
    engine.RemoveSystem(&input);
  }

  // A fixed-size box centred at `pos` (canvas units from the canvas centre).
  eng::ui::Image* Box(const char* name, glm::vec2 pos, glm::vec2 size, eng::ui::RectTransform* parent = nullptr,
                      glm::vec4 color = glm::vec4(1.f)) {
    eng::ui::RectTransform* rt = eng::ui::NewUiObject(name, parent ? parent : root);
    rt->Place({0.5f, 0.5f}, pos, size);
    auto* img = rt->gameObject()->AddComponent<eng::ui::Image>();
    img->color = color;
    return img;
  }

  // Screen pixel of a point given in canvas units from the canvas centre
  // (the canvas scale is 1 at the reference resolution).
  static glm::vec2 At(glm::vec2 canvasFromCentre) { return glm::vec2(540.f, 960.f) + canvasFromCentre; }

  void Tap(glm::vec2 screen) {
    eng::Input::InjectPointerDown(screen);
    eng::Input::InjectPointerUp(screen);
    engine.Frame();
  }

  eng::Engine engine;
  eng::InputSystem input;
  eng::ui::UiSystem ui{&input};
  eng::ui::RectTransform* root = nullptr;
  eng::ui::Canvas* canvas = nullptr;
};

}  // namespace uitest
