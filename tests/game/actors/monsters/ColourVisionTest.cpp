// The hatched x-ray's colour pair stays apart for every viewer, where the
// classic red on grey does not; the simulation matches known answers.
#include <gtest/gtest.h>

#include "ColourVision.h"
#include "game/actors/monsters/XrayLook.h"

namespace {

namespace cv = colourvision;

cv::Rgb Of(const eng::gfx::Color& c) { return {c.r, c.g, c.b}; }

TEST(ColourVision, SimulationKeepsGreysAndMergesTheConfusedPairs) {
  for (cv::Vision v : cv::kVisions) {
    const cv::Rgb grey = cv::Simulate({0.5, 0.5, 0.5}, v);
    for (double c : grey) EXPECT_NEAR(c, 0.5, 0.01) << cv::Name(v);
  }
  // A red and a green of the same lightness: far apart for normal vision,
  // close for the red-green deficiencies.
  const cv::Rgb red = cv::FromHex(0xD03030), green = cv::FromHex(0x6C8A20);
  const double normal = cv::Contrast(red, green, cv::Vision::Normal).deltaE;
  EXPECT_LT(cv::Contrast(red, green, cv::Vision::Protanopia).deltaE, normal * 0.5);
  EXPECT_LT(cv::Contrast(red, green, cv::Vision::Deuteranopia).deltaE, normal * 0.5);
  EXPECT_NEAR(cv::ContrastRatio({0, 0, 0}, {1, 1, 1}), 21.0, 1e-9);
}

TEST(ColourVision, TheHatchPairStaysDistinctUnderEveryDeficiency) {
  const cv::Rgb light = Of(game::xray::kHatchLight), dark = Of(game::xray::kHatchDark);
  for (cv::Vision v : cv::kVisions) {
    const cv::PairContrast c = cv::Contrast(light, dark, v);
    EXPECT_GE(c.ratio, 11.0) << cv::Name(v);
    EXPECT_GE(c.deltaE, 80.0) << cv::Name(v);
  }
  // The classic look keeps almost no lightness difference for deuteranopia.
  const cv::Rgb red{1, 0, 0}, grey{0.5754716, 0.5754716, 0.5754716};
  EXPECT_LT(cv::Contrast(red, grey, cv::Vision::Deuteranopia).ratio, 1.1);
}

}  // namespace
