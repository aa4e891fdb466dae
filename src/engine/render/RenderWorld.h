#pragma once
// The renderer's view of the loaded scenes: cameras and drawables register
// themselves here when enabled and leave when disabled, so a frame walks
// short cached lists instead of searching the scenes.
#include <vector>

#include "engine/core/Component.h"

namespace eng {

class Camera;
class DrawCollector;

// A component that puts something on screen.
class Drawable : public Component {
 public:
  Drawable() = default;
  Drawable(const Drawable& o) : Component(o) {}
  ~Drawable() override;
  // Adds this frame's draws for one camera.
  virtual void Collect(DrawCollector& out, const Camera& camera) = 0;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderWorld;
  int registryIndex_ = -1;
};

class RenderWorld {
 public:
  static RenderWorld& Get();
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<Drawable*>& drawables() const { return drawables_; }

  void Add(Camera* c);
  void Remove(Camera* c);
  void Add(Drawable* d);
  void Remove(Drawable* d);

 private:
  std::vector<Camera*> cameras_;
  std::vector<Drawable*> drawables_;
};

}  // namespace eng
