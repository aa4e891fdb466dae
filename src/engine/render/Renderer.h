#pragma once
// The GL ES 3.0 renderer: an engine system that draws, on OnRender, every
// enabled camera in depth order, then the 2D overlays (the UI) over them.
//
// Per camera: clear by its flags, collect draws from the registered
// drawables (culled by layer mask and frustum), sort them by queue, then
// shader, material and mesh, and draw runs of equal keys as one instanced
// call; the skybox fills what is still empty before the transparent queue.
// GPU copies of meshes and images are made once per version and dropped when
// unused for a while. A steady frame allocates nothing.
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/gfx2d/DrawList2D.h"
#include "engine/render/RenderContext.h"

namespace eng {

class Camera;

struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;
  long long triangles = 0;
  int instances = 0;  // mesh instances drawn
  int culled = 0;     // meshes skipped by the frustum test
  int overlayQuads = 0;
  int textureUploads = 0;
  int meshUploads = 0;
  // Our own CPU time of the frame: collecting, culling, sorting, grouping and
  // building the overlay (the GL calls and the driver are not included).
  double prepareMs = 0;
};

class Renderer final : public System {
 public:
  explicit Renderer(RenderContext& context);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  void OnRender() override { RenderFrame(); }
  // Draws one frame into the context's back buffer (no Present).
  void RenderFrame();

  // 2D lists drawn after all cameras, in the order added. The owner keeps
  // each list alive while it is added.
  void AddOverlay(const gfx::DrawList2D* list);
  void RemoveOverlay(const gfx::DrawList2D* list);

  const RenderStats& stats() const { return stats_; }
  RenderContext& context() { return *context_; }

 private:
  struct Gpu;
  // One camera's pass, in its steps (each works on the Gpu's collector,
  // groups and buffers, left by the step before).
  void RenderCamera(const Camera& cam);
  void ClearCamera(const Camera& cam);     // viewport, clear by flags, view matrices
  void CollectAndSort(const Camera& cam);  // drawables' items, culled, in draw order
  void BatchInstances();                   // runs of equal mesh draws into groups
  void UploadBuffers();                    // instance data and streamed geometry
  void DrawGroups(bool sky);               // the groups, the skybox among them
  void DrawSky();
  void DrawOverlay(const gfx::DrawList2D& list);

  RenderContext* context_;
  std::unique_ptr<Gpu> gpu_;
  std::vector<const gfx::DrawList2D*> overlays_;
  std::vector<Camera*> cameraOrder_;
  RenderStats stats_;
};

}  // namespace eng
