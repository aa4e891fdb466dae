#pragma once
// Builders of the battlefield templates: the two maps, the breakable
// buildings and the small breakable props. Each returns a new template root
// (kept in the engine's template store); Templates.cpp maps names to them.
#include <string>
#include <vector>

namespace eng {
class GameObject;
}

namespace game::content {

eng::GameObject* BuildMapCity();
eng::GameObject* BuildMapBeach();

// "Building_A" .. "Building_H"; null for another name.
eng::GameObject* BuildBuilding(const std::string& name);
const std::vector<std::string>& BuildingNames();

// "Car", "Bench", "LampPost", "Crate", "Umbrella"; null for another name.
eng::GameObject* BuildProp(const std::string& name);
const std::vector<std::string>& PropNames();

}  // namespace game::content
