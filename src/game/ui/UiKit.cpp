/*
 * Makes the nodes, images, labels and buttons from which the screens are assembled, with shared
 * defaults for font, outline, slicing and tap handling. The larger makers are built from the
 * smaller ones: MakeButton uses Node, AddImage and Label, and ImageNode uses Node and AddImage. A
 * screen is bracketed by MakeScreenRoot and FinishScreen, and its components must be added and
 * wired between those two calls.
 */
#include "game/ui/UiKit.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/TweenAnimation.h"
#include "game/ui/UiSprites.h"

namespace game::ui {

std::shared_ptr<eng::gfx::Font> BoldFont() {
  // Opened on the first call and kept for the rest of the run, so all labels share one font
  // object.
  static std::shared_ptr<eng::gfx::Font> font = eng::gfx::Font::Open("DejaVuSans-Bold.ttf");
  return font;
}

eng::ui::RectTransform* Node(std::string name, eng::ui::RectTransform* parent, glm::vec2 anchor, glm::vec2 pos,
                             glm::vec2 size, glm::vec2 pivot) {
  eng::ui::RectTransform* rt = eng::ui::NewUiObject(std::move(name), parent);
  // The pivot is set first so that it is already in force when Place positions the node.
  rt->pivot = pivot;
  rt->Place(anchor, pos, size);
  return rt;
}

eng::ui::RectTransform* Fill(std::string name, eng::ui::RectTransform* parent) {
  eng::ui::RectTransform* rt = eng::ui::NewUiObject(std::move(name), parent);
  rt->Stretch();
  return rt;
}

eng::ui::Image* AddImage(eng::ui::RectTransform* rt, std::string_view sprite, eng::gfx::Color tint, bool raycast) {
  auto* img = rt->gameObject()->AddComponent<eng::ui::Image>();
  // An empty name gives an image without a sprite, which is a plain box of the tint colour.
  img->sprite = sprite.empty() ? nullptr : UiSprites::Get(sprite);
  img->color = tint;
  img->raycastTarget = raycast;
  // A sprite with a border stretches its middle and keeps its corners, so it may fill any size.
  // One without a border keeps its proportions inside the node instead of being distorted.
  if (img->sprite && img->sprite->border != glm::vec4(0.f))
    img->type = eng::ui::ImageType::Sliced;
  else
    img->preserveAspect = true;
  return img;
}

eng::ui::Image* ImageNode(std::string name, eng::ui::RectTransform* parent, std::string_view sprite, glm::vec2 anchor,
                          glm::vec2 pos, glm::vec2 size, eng::gfx::Color tint) {
  return AddImage(Node(std::move(name), parent, anchor, pos, size), sprite, tint);
}

eng::ui::Text* Label(std::string name, eng::ui::RectTransform* parent, std::string_view text, float size,
                     eng::gfx::Color color, glm::vec2 anchor, glm::vec2 pos, glm::vec2 box) {
  // A zero box means "fill the parent", and then anchor and pos are not used.
  eng::ui::RectTransform* rt =
      box == glm::vec2(0.f) ? Fill(std::move(name), parent) : Node(std::move(name), parent, anchor, pos, box);
  auto* t = rt->gameObject()->AddComponent<eng::ui::Text>();
  t->text.assign(text);
  t->font = BoldFont();
  t->fontSize = size;
  t->color = color;
  // Labels let taps through, so a caption does not block the button it lies on.
  t->raycastTarget = false;
  t->wrap = false;
  t->outline = true;
  t->outlineColor = eng::gfx::Hex(0x141a33, 0.85f);
  // The outline is 5% of the font size but at least 2: size 120 gives 6, while size 30 would give
  // 1.5 and gets 2.
  t->outlineDistance = std::max(2.f, size * 0.05f);
  return t;
}

eng::ui::Image* Backdrop(eng::ui::RectTransform* parent, eng::gfx::Color color) {
  eng::ui::RectTransform* rt = Fill("Backdrop", parent);
  auto* img = rt->gameObject()->AddComponent<eng::ui::Image>();
  img->color = color;
  img->raycastTarget = true;
  return img;
}

ButtonParts MakeButton(std::string name, eng::ui::RectTransform* parent, std::string_view look, glm::vec2 anchor,
                       glm::vec2 pos, glm::vec2 size, std::string_view caption, float captionSize) {
  ButtonParts b;
  b.rt = Node(std::move(name), parent, anchor, pos, size);
  // Raycast is on here, unlike AddImage's default, because the button is tapped through this
  // image.
  b.image = AddImage(b.rt, look, palette::kWhite, true);
  // The face has to fill the whole requested size, even for a look without a border.
  b.image->preserveAspect = false;
  b.button = b.rt->gameObject()->AddComponent<eng::ui::Button>();
  b.button->pressedScale = 0.93f;
  // Without a caption b.caption stays null, so a caller may style it only if it passed some text.
  if (!caption.empty()) {
    b.caption = Label("Caption", b.rt, caption, captionSize);
    b.caption->rectTransform()->anchoredPosition = {0.f, size.y * 0.04f};  // sits on the face, above the lip
  }
  return b;
}

void PopIn(eng::ui::RectTransform* rt, std::function<void()> done) {
  // With nothing to animate, done still runs, at once, so whatever the caller chained to it goes
  // ahead.
  if (!rt) {
    if (done) done();
    return;
  }
  eng::Transform* t = rt->transform();
  // Stops a scale still running from an earlier call, which would otherwise fight this one over
  // the same transform.
  eng::Tween::Kill(t);
  t->SetLocalScale(glm::vec3(0.6f));
  eng::Tween::Scale(t, 1.f, 0.3f).SetEase(eng::Ease::OutBack).OnComplete(std::move(done));
}

eng::ui::RectTransform* MakeScreenRoot(std::string name, eng::ui::RectTransform* parent) {
  eng::ui::RectTransform* rt = Fill(std::move(name), parent);
  rt->gameObject()->SetActive(false);
  return rt;
}

void FinishScreen(eng::ui::RectTransform* root, bool shown) {
  // Switching the root on is what makes the components run Awake, so their fields must be set by
  // now. A hidden screen is switched off again straight after.
  root->gameObject()->SetActive(true);
  if (!shown) root->gameObject()->SetActive(false);
}

eng::ui::RectTransform* SpinningGlow(eng::ui::RectTransform* parent, glm::vec2 pos, glm::vec2 size) {
  eng::ui::RectTransform* fx = Node("Rewards", parent, {0.5f, 0.5f}, pos, size);
  AddImage(fx, "glow");
  auto* spin = fx->gameObject()->AddComponent<eng::ui::TweenAnimation>();
  spin->property = eng::ui::TweenProperty::Rotation;
  spin->from = glm::vec3(0);
  // A full turn ends at the angle where it began, so with linear easing the restart shows no jump.
  spin->to = glm::vec3(0, 0, -360);
  spin->duration = 6.f;
  spin->loopType = eng::ui::TweenLoop::Restart;
  spin->ease = eng::ui::TweenEase::Linear;
  return fx;
}

}  // namespace game::ui
