#pragma once
// Colour-vision deficiency simulation and colour difference, for choosing
// colours that stay apart for every player.
//
// Simulation: Machado, Oliveira and Fernandes (2009), "A physiologically-based
// model for simulation of color vision deficiency", severity 1.0 matrices,
// applied to linear sRGB. Difference: CIE 1976 delta E in CIELAB (D65), and
// the WCAG 2 contrast ratio of relative luminances (1..21).
#include <algorithm>
#include <array>
#include <cmath>

namespace colourvision {

using Rgb = std::array<double, 3>;  // 0..1
enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };
inline constexpr std::array<Vision, 4> kVisions{Vision::Normal, Vision::Protanopia, Vision::Deuteranopia,
                                                Vision::Tritanopia};

inline const char* Name(Vision v) {
  switch (v) {
    case Vision::Normal: return "normal";
    case Vision::Protanopia: return "protanopia";
    case Vision::Deuteranopia: return "deuteranopia";
    case Vision::Tritanopia: return "tritanopia";
  }
  return "?";
}

inline double ToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
inline double ToGamma(double c) {
  c = std::clamp(c, 0.0, 1.0);
  return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

// The colour as a viewer with `v` sees it (sRGB in, sRGB out).
inline Rgb Simulate(const Rgb& srgb, Vision v) {
  using M = std::array<std::array<double, 3>, 3>;
  static constexpr M kProtan{
      {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
  static constexpr M kDeutan{
      {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
  static constexpr M kTritan{
      {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};
  if (v == Vision::Normal) return srgb;
  const M& m = v == Vision::Protanopia ? kProtan : v == Vision::Deuteranopia ? kDeutan : kTritan;
  const Rgb lin{ToLinear(srgb[0]), ToLinear(srgb[1]), ToLinear(srgb[2])};
  Rgb out{};
  for (int r = 0; r < 3; ++r) out[r] = ToGamma(m[r][0] * lin[0] + m[r][1] * lin[1] + m[r][2] * lin[2]);
  return out;
}

inline double Luminance(const Rgb& srgb) {
  return 0.2126 * ToLinear(srgb[0]) + 0.7152 * ToLinear(srgb[1]) + 0.0722 * ToLinear(srgb[2]);
}

// WCAG 2 contrast ratio, 1 (same lightness) .. 21 (black on white).
inline double ContrastRatio(const Rgb& a, const Rgb& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

inline Rgb ToLab(const Rgb& srgb) {
  const double r = ToLinear(srgb[0]), g = ToLinear(srgb[1]), b = ToLinear(srgb[2]);
  const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
  const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
  return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

// CIE 1976 colour difference (about 2.3 is just noticeable; above 40 the
// colours read as clearly different).
inline double DeltaE(const Rgb& a, const Rgb& b) {
  const Rgb la = ToLab(a), lb = ToLab(b);
  return std::sqrt((la[0] - lb[0]) * (la[0] - lb[0]) + (la[1] - lb[1]) * (la[1] - lb[1]) +
                   (la[2] - lb[2]) * (la[2] - lb[2]));
}

// How far apart two colours stay for one viewer.
struct PairContrast {
  double deltaE = 0, ratio = 1;
};
inline PairContrast Contrast(const Rgb& a, const Rgb& b, Vision v) {
  const Rgb sa = Simulate(a, v), sb = Simulate(b, v);
  return {DeltaE(sa, sb), ContrastRatio(sa, sb)};
}

inline Rgb FromHex(unsigned hex) {
  return {((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0};
}

}  // namespace colourvision
