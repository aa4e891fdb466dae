#pragma once
// Builders of the small breakable prop templates. Each returns a new template
// root (kept in the engine's template store); Templates.cpp maps names to them.
#include <string>
#include <vector>

namespace eng {
class GameObject;
}

namespace game::content {

// "Car", "Bench", "LampPost", "Crate", "Umbrella"; null for another name.
eng::GameObject* BuildProp(const std::string& name);
const std::vector<std::string>& PropNames();

}  // namespace game::content
