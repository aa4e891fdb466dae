// Colour-vision tool.
//
//   colourvision pick
//       ranks candidate colour pairs for the hatched x-ray by the smallest
//       difference they keep under normal vision, protanopia, deuteranopia
//       and tritanopia, and prints the best pairs with their figures;
//   colourvision simulate IN.png OUT.png [protanopia|deuteranopia|tritanopia]
//       writes IN and its simulated version side by side (default
//       deuteranopia).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "ColourVision.h"

namespace cv = colourvision;

namespace {

struct Candidate {
  const char* name;
  unsigned hex;
};

// Colour-blind-safe palette (Okabe and Ito) plus the classic x-ray red and a
// few strong hues; near greys are left out, as a hatch of greys would vanish
// against the streets and walls.
const Candidate kCandidates[] = {
    {"orange", 0xE69F00},  {"sky blue", 0x56B4E9},   {"bluish green", 0x009E73},   {"yellow", 0xF0E442},
    {"blue", 0x0072B2},    {"vermillion", 0xD55E00}, {"reddish purple", 0xCC79A7}, {"red", 0xFF0000},
    {"magenta", 0xFF00FF}, {"cyan", 0x00FFFF},       {"deep blue", 0x1A2BA8},      {"light yellow", 0xFFF27A},
    {"navy", 0x0B1F5C},    {"lime", 0x9BE000},
};

int Pick() {
  struct Row {
    const Candidate *a, *b;
    double minDeltaE, minRatio;
    cv::PairContrast per[4];
  };
  std::vector<Row> rows;
  const size_t n = std::size(kCandidates);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j) {
      Row r{&kCandidates[i], &kCandidates[j], 1e9, 1e9, {}};
      for (size_t k = 0; k < cv::kVisions.size(); ++k) {
        r.per[k] = cv::Contrast(cv::FromHex(r.a->hex), cv::FromHex(r.b->hex), cv::kVisions[k]);
        r.minDeltaE = std::min(r.minDeltaE, r.per[k].deltaE);
        r.minRatio = std::min(r.minRatio, r.per[k].ratio);
      }
      rows.push_back(r);
    }
  // Lightness survives every deficiency, hue does not: pairs must keep a
  // contrast ratio of 7 for every viewer (the floor for small text: the
  // hatch lines are a few pixels wide), and among those the largest
  // smallest colour difference wins.
  std::sort(rows.begin(), rows.end(), [](const Row& x, const Row& y) {
    const bool xo = x.minRatio >= 7.0, yo = y.minRatio >= 7.0;
    if (xo != yo) return xo;
    return x.minDeltaE > y.minDeltaE;
  });
  std::printf("pair                              min dE  min ratio | dE normal/protan/deutan/tritan | ratio n/p/d/t\n");
  for (size_t i = 0; i < std::min<size_t>(8, rows.size()); ++i) {
    const Row& r = rows[i];
    std::printf("%-14s #%06X / %-14s #%06X  %5.1f  %5.2f | %5.1f %5.1f %5.1f %5.1f | %4.2f %4.2f %4.2f %4.2f\n",
                r.a->name, r.a->hex, r.b->name, r.b->hex, r.minDeltaE, r.minRatio, r.per[0].deltaE, r.per[1].deltaE,
                r.per[2].deltaE, r.per[3].deltaE, r.per[0].ratio, r.per[1].ratio, r.per[2].ratio, r.per[3].ratio);
  }
  // The classic look for comparison: red against the body grey.
  const cv::Rgb red{1, 0, 0}, grey{0.5754716, 0.5754716, 0.5754716};
  std::printf("classic red / body grey:");
  for (cv::Vision v : cv::kVisions) {
    const cv::PairContrast c = cv::Contrast(red, grey, v);
    std::printf("  %s dE %.1f ratio %.2f", cv::Name(v), c.deltaE, c.ratio);
  }
  std::printf("\n");
  return 0;
}

int Simulate(const std::string& in, const std::string& out, cv::Vision v) {
  int w = 0, h = 0, ch = 0;
  unsigned char* px = stbi_load(in.c_str(), &w, &h, &ch, 3);
  if (!px) {
    std::fprintf(stderr, "colourvision: cannot read %s\n", in.c_str());
    return 1;
  }
  const int gap = 8;
  const int ow = w * 2 + gap;
  std::vector<unsigned char> o(static_cast<size_t>(ow) * h * 3, 255);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 3;
      const cv::Rgb s = cv::Simulate({p[0] / 255.0, p[1] / 255.0, p[2] / 255.0}, v);
      unsigned char* left = o.data() + (static_cast<size_t>(y) * ow + x) * 3;
      unsigned char* right = o.data() + (static_cast<size_t>(y) * ow + x + w + gap) * 3;
      for (int c = 0; c < 3; ++c) {
        left[c] = p[c];
        right[c] = static_cast<unsigned char>(std::lround(s[static_cast<size_t>(c)] * 255.0));
      }
    }
  stbi_image_free(px);
  if (!stbi_write_png(out.c_str(), ow, h, 3, o.data(), ow * 3)) {
    std::fprintf(stderr, "colourvision: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() == 1 && a[0] == "pick") return Pick();
  if ((a.size() == 3 || a.size() == 4) && a[0] == "simulate") {
    cv::Vision v = cv::Vision::Deuteranopia;
    if (a.size() == 4) {
      if (a[3] == "protanopia")
        v = cv::Vision::Protanopia;
      else if (a[3] == "tritanopia")
        v = cv::Vision::Tritanopia;
      else if (a[3] != "deuteranopia") {
        std::fprintf(stderr, "colourvision: unknown vision %s\n", a[3].c_str());
        return 2;
      }
    }
    return Simulate(a[1], a[2], v);
  }
  std::fprintf(
      stderr, "usage: colourvision pick | colourvision simulate IN.png OUT.png [protanopia|deuteranopia|tritanopia]\n");
  return 2;
}
