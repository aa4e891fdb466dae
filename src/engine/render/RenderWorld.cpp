/*
 * Keeps the process-wide lists of cameras and drawables to render. A drawable enters in OnEnable
 * and leaves in OnDisable or on destruction, and it stores its own list index, so leaving needs no
 * search.
 */
#include "engine/render/RenderWorld.h"

#include <algorithm>

#include "engine/render/Camera.h"

namespace eng {

RenderWorld& RenderWorld::Get() {
  static RenderWorld w;
  return w;
}

void RenderWorld::Add(Camera* c) {
  if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
}

void RenderWorld::Remove(Camera* c) { std::erase(cameras_, c); }

void RenderWorld::Add(Drawable* d) {
  if (d->registryIndex_ >= 0) return;
  d->registryIndex_ = static_cast<int>(drawables_.size());
  drawables_.push_back(d);
}

void RenderWorld::Remove(Drawable* d) {
  const int i = d->registryIndex_;
  if (i < 0 || static_cast<size_t>(i) >= drawables_.size() || drawables_[static_cast<size_t>(i)] != d) return;
  // Swap-remove: order among drawables does not matter, sorting decides.
  drawables_[static_cast<size_t>(i)] = drawables_.back();
  // The moved drawable must learn its new place: removing index 1 of 4 puts the one from index 3
  // there. If `d` is itself the last, this writes to `d`, so its -1 has to be set afterwards.
  drawables_[static_cast<size_t>(i)]->registryIndex_ = i;
  drawables_.pop_back();
  d->registryIndex_ = -1;
}

// A drawable destroyed without being disabled must not stay listed.
Drawable::~Drawable() { RenderWorld::Get().Remove(this); }

void Drawable::OnEnable() { RenderWorld::Get().Add(this); }
void Drawable::OnDisable() { RenderWorld::Get().Remove(this); }

}  // namespace eng
