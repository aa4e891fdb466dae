/*
 * Turns sprites and textures into quads for the draw list. Image::Populate takes the uv range and
 * borders from its sprite, fits a rectangle into ctx.rect and adds between zero and nine quads,
 * depending on type and fill. RawImage adds a single quad with its own uvRect. Both go through
 * DrawContext::AddQuad, which maps local corners to window pixels and copies the clip state.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace eng::ui {

// ---------------------------------------------------------------- Sprite

gfx::RectF Sprite::Region() const {
  // In texture pixels, which Uv0 and Uv1 divide by the texture size. An empty rect means the whole
  // texture: 64 x 32 pixels give (0, 0, 64, 32).
  if (!rect.Empty()) return rect;
  if (!texture) return {};
  return {0.f, 0.f, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
}

glm::vec2 Sprite::Uv0() const {
  if (!texture || texture->empty()) return {0.f, 0.f};
  const gfx::RectF r = Region();
  return {r.x / texture->width(), r.y / texture->height()};
}

glm::vec2 Sprite::Uv1() const {
  if (!texture || texture->empty()) return {1.f, 1.f};
  const gfx::RectF r = Region();
  return {r.Right() / texture->width(), r.Bottom() / texture->height()};
}

std::shared_ptr<const Sprite> Sprite::Create(std::shared_ptr<const gfx::Image> texture, gfx::RectF rect,
                                             glm::vec4 border, std::string name) {
  auto s = std::make_shared<Sprite>();
  s->texture = std::move(texture);
  s->rect = rect;
  s->border = border;
  s->name = std::move(name);
  return s;
}

// ---------------------------------------------------------------- DrawContext

gfx::Quad2D& DrawContext::AddQuad(const Rect& r, const gfx::Image* image, glm::vec2 uv0, glm::vec2 uv1,
                                  const gfx::Color& c) {
  gfx::Quad2D q;
  // Clockwise from the top-left, to match uv0 at the top-left and uv1 at the bottom-right. Local y
  // points up, so the top edge is yMax.
  q.corners = {ToWindow({r.xMin(), r.yMax()}), ToWindow({r.xMax(), r.yMax()}), ToWindow({r.xMax(), r.yMin()}),
               ToWindow({r.xMin(), r.yMin()})};
  q.uv0 = uv0;
  q.uv1 = uv1;
  q.color = c;
  q.image = image;
  q.clipped = clipped;
  q.clip = clip;
  return list->Add(q);
}

// ---------------------------------------------------------------- Image

void Image::SetFillAmount(float f) { fillAmount_ = std::clamp(f, 0.f, 1.f); }

void Image::SetNativeSize() {
  if (!sprite) return;
  RectTransform* rt = rectTransform();
  if (!rt) return;
  // With equal anchors the parent's size drops out of ComputeRect, so sizeDelta alone is the size.
  rt->anchorMax = rt->anchorMin;
  rt->sizeDelta = sprite->NativeSize();
}

void Image::Fields(FieldVisitor& v) {
  Graphic::Fields(v);
  v("type", type);
  v("fillMethod", fillMethod);
  v("fillOrigin", fillOrigin);
  v("fillClockwise", fillClockwise);
  v("preserveAspect", preserveAspect);
  v("fillAmount", fillAmount_);
  // The visitor gets the field itself, not SetFillAmount, so the 0..1 range is restored
  // afterwards.
  fillAmount_ = std::clamp(fillAmount_, 0.f, 1.f);
}

namespace {
gfx::FillMethod ToQuadFill(FillMethod m) {
  switch (m) {
    case FillMethod::Horizontal: return gfx::FillMethod::Horizontal;
    case FillMethod::Vertical: return gfx::FillMethod::Vertical;
    case FillMethod::Radial360: return gfx::FillMethod::Radial360;
  }
  return gfx::FillMethod::None;
}

// The largest rect of the sprite's aspect centred in `r`.
Rect FitAspect(const Rect& r, glm::vec2 native) {
  // Degenerate sizes have no usable aspect and keep r. Otherwise the tighter ratio wins: a 50 x 50
  // sprite in 200 x 100 gives s = min(4, 2) = 2, so 100 x 100 with 50 units free on either side.
  if (native.x <= 0 || native.y <= 0 || r.width <= 0 || r.height <= 0) return r;
  const float s = std::min(r.width / native.x, r.height / native.y);
  const glm::vec2 size = native * s;
  const glm::vec2 c = r.center();
  return {c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y};
}
}  // namespace

void Image::Populate(DrawContext& ctx) {
  const gfx::Image* tex = sprite && sprite->texture && !sprite->texture->empty() ? sprite->texture.get() : nullptr;
  const glm::vec2 uv0 = tex ? sprite->Uv0() : glm::vec2(0.f);
  const glm::vec2 uv1 = tex ? sprite->Uv1() : glm::vec2(1.f);
  Rect r = ctx.rect;
  if (preserveAspect && tex && type != ImageType::Sliced) r = FitAspect(r, sprite->NativeSize());

  if (type == ImageType::Filled) {
    if (fillAmount_ <= 0.f) return;
    gfx::Quad2D& q = ctx.AddQuad(r, tex, uv0, uv1, ctx.color);
    // A full image stays a plain quad with the default fill fields.
    if (fillAmount_ < 1.f) {
      q.fill = ToQuadFill(fillMethod);
      q.fillAmount = fillAmount_;
      // Only the radial sweep has four origins; for the other methods 2 and 3 become 1.
      q.fillOrigin = static_cast<uint8_t>(std::clamp(fillOrigin, 0, fillMethod == FillMethod::Radial360 ? 3 : 1));
      q.fillClockwise = fillClockwise;
    }
    return;
  }

  // No texture counts as no border, so the code past the next test can rely on both tex and
  // sprite.
  const glm::vec4 bpx = tex ? sprite->border : glm::vec4(0.f);
  if (type == ImageType::Simple || bpx == glm::vec4(0.f)) {
    ctx.AddQuad(r, tex, uv0, uv1, ctx.color);
    return;
  }

  // Sliced: borders in canvas units, shrunk together when the rect is
  // smaller than they are.
  glm::vec4 b = bpx / sprite->PixelsPerUnit();  // left, bottom, right, top
  // Left 30 and right 10 in a width of 20 give k = 0.5, so 15 and 5: the proportion stays and the
  // middle column vanishes.
  if (b.x + b.z > r.width) {
    const float k = std::max(r.width, 0.f) / (b.x + b.z);
    b.x *= k, b.z *= k;
  }
  if (b.y + b.w > r.height) {
    const float k = std::max(r.height, 0.f) / (b.y + b.w);
    b.y *= k, b.w *= k;
  }
  const float xs[4] = {r.xMin(), r.xMin() + b.x, r.xMax() - b.z, r.xMax()};
  const float ys[4] = {r.yMin(), r.yMin() + b.y, r.yMax() - b.w, r.yMax()};
  const gfx::RectF reg = sprite->Region();
  const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
  // The cuts use the unshrunk pixel borders, so a shrunk corner still shows its whole border art,
  // only smaller.
  const float us[4] = {reg.x / tw, (reg.x + bpx.x) / tw, (reg.Right() - bpx.z) / tw, reg.Right() / tw};
  // v grows downwards: the rect's bottom row is the region's last row.
  const float vs[4] = {reg.Bottom() / th, (reg.Bottom() - bpx.y) / th, (reg.y + bpx.w) / th, reg.y / th};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      const Rect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
      if (cell.width <= 0 || cell.height <= 0) continue;
      // Row j counts up from the bottom while uv0 is the top-left corner, hence vs[j + 1] comes
      // first.
      ctx.AddQuad(cell, tex, {us[i], vs[j + 1]}, {us[i + 1], vs[j]}, ctx.color);
    }
  }
}

// ---------------------------------------------------------------- RawImage

void RawImage::Populate(DrawContext& ctx) {
  const gfx::Image* tex = texture && !texture->empty() ? texture.get() : nullptr;
  ctx.AddQuad(ctx.rect, tex, {uvRect.x, uvRect.y}, {uvRect.Right(), uvRect.Bottom()}, ctx.color);
}

}  // namespace eng::ui
