#pragma once
// Static batching: scenery that never moves (roads, ground tiles, intact
// building models, props) merged into one mesh per material state, so a
// whole map draws in a handful of calls.
#include <functional>

#include "engine/core/GameObject.h"

namespace eng {

class MeshRenderer;

// Merges the active mesh renderers under `root` (root included) whose
// materials share a state (shader and properties but _Color) into one mesh
// each. Transforms are baked relative to `root`; each renderer's colour (its
// property block's _Color, else its material's) goes into the vertex colours.
// The merged renderers are disabled and one child "Static Batch" per state
// is added under `root`. `include` can leave renderers out (moving parts,
// renderers with other per-object properties). Returns how many were merged.
int CombineStatic(GameObject& root, const std::function<bool(const MeshRenderer&)>& include = {});

}  // namespace eng
