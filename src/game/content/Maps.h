#pragma once
// Builders of the two map templates. Each returns a new template root (kept
// in the engine's template store); Templates.cpp maps names to them.
namespace eng {
class GameObject;
}

namespace game::content {

eng::GameObject* BuildMapCity();
eng::GameObject* BuildMapBeach();

}  // namespace game::content
