#pragma once
// The weapon and bullet skin models, built in code, and their use: the
// rifle and its bullet in play carry them (one per skin number, as the shop
// table names them), and the object storage keeps a display copy of each
// for the shop's turning preview.
//
// A model is one vertex-coloured mesh on its root object (so a tint on the
// root's renderer darkens the whole model) plus, for skins that glow, one
// emissive child. Rifles lie along +Z (muzzle forward, 3.8 units long),
// bullets along +Z (tip forward, about 1.4 units long), both centred on
// their origin.
#include <string>
#include <vector>

#include "game/core/Enums.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

namespace game {
struct DataShopSkin;
class PrefabStorage;
}  // namespace game

namespace game::content {

// Every model name, per family ("rifle_desert", "bullet_comet", ...).
const std::vector<std::string>& SkinModelNames(TypeEquipment type);

// Builds the named model under `parent` (null: as a template); null for an
// unknown name. `oneObject` folds the glowing parts into the body as bright
// colours, so the model is a single object.
eng::GameObject* BuildSkinModel(TypeEquipment type, const std::string& name, eng::Transform* parent,
                                bool oneObject = false);

// Every shop entry names a model that exists; else false and `error` names
// the table file, the entry and the missing model, as the table loader does.
bool CheckSkinModels(const DataShopSkin& shop, const std::string& tableFile, std::string* error);

// The rifle and bullet templates carry the shop table's models, in skin
// order; call before the combat templates are first built.
void UseSkinModels(const DataShopSkin& shop);

// Fills the storage's display templates (Weapons, Bullets, DefaultWeapon,
// DefaultBullet) from the shop table's models.
void FillDisplayTemplates(PrefabStorage& storage, const DataShopSkin& shop);

}  // namespace game::content
