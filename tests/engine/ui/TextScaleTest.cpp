// The global text size scale: labels grow by it where they have room, are
// fitted back into their rect where they do not, and scale 1 leaves every
// label as set.
#include "UiFixture.h"

#include "engine/ui/Text.h"

namespace {

using uitest::UiFixture;

class TextScale : public UiFixture {
 protected:
  ~TextScale() override { eng::ui::Text::SetSizeScale(1.f); }
  eng::ui::Text* Label(const char* s, glm::vec2 box, float size, bool bestFit = false) {
    auto* rt = eng::ui::NewUiObject("Label", root);
    rt->Place({0.5f, 0.5f}, {0.f, 0.f}, box);
    auto* t = rt->gameObject()->AddComponent<eng::ui::Text>();
    t->text = s;
    t->fontSize = size;
    t->wrap = false;
    t->bestFit = bestFit;
    t->maxSize = size;
    t->minSize = 10.f;
    return t;
  }
  static bool Fits(const eng::ui::Text& t) {
    const glm::vec2 p = t.PreferredSize();
    const eng::ui::Rect r = t.rectTransform()->rect();
    return p.x <= r.width + 0.5f && p.y <= r.height + 0.5f;
  }
};

TEST_F(TextScale, LabelsGrowByTheScaleWhereTheyFitAndAreFittedBackWhereTheyDoNot) {
  eng::ui::Text* roomy = Label("OK", {600, 200}, 40);
  eng::ui::Text* tight = Label("A LONG CAPTION", {330, 60}, 40);
  eng::ui::Text* fitted = Label("A LONG CAPTION", {330, 60}, 40, true);
  ui.Layout();
  ASSERT_TRUE(Fits(*tight));
  const float tightAtOne = tight->EffectiveSize(), fittedAtOne = fitted->EffectiveSize();
  EXPECT_EQ(roomy->EffectiveSize(), 40.f);

  eng::ui::Text::SetSizeScale(1.25f);
  EXPECT_EQ(roomy->EffectiveSize(), 50.f);
  EXPECT_TRUE(Fits(*tight));
  EXPECT_GE(tight->EffectiveSize(), tightAtOne);
  EXPECT_LT(tight->EffectiveSize(), 50.f);
  EXPECT_TRUE(Fits(*fitted));
  EXPECT_GE(fitted->EffectiveSize(), fittedAtOne);
  // A text changed later is fitted again.
  tight->text = "A LONGER CAPTION STILL";
  EXPECT_TRUE(Fits(*tight));

  eng::ui::Text::SetSizeScale(1.f);
  EXPECT_EQ(roomy->EffectiveSize(), 40.f);
  tight->text = "A LONG CAPTION";
  EXPECT_EQ(tight->EffectiveSize(), 40.f);  // as set, not fitted
  EXPECT_EQ(fitted->EffectiveSize(), fittedAtOne);
}

}  // namespace
