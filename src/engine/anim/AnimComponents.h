#pragma once
// Registers the animation module's component types for building objects
// from data; call once at start-up.
namespace eng {
void RegisterAnimComponents();
}
