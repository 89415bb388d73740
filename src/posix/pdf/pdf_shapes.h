// Glyph shapes and their cache: what a cell shows (its glyphs in the grid's fonts and faces,
// centred in the cells it takes, and its text for the text layer), looked up once per
// character, byte or character with its combining marks in a face, and then named by an
// index.
#pragma once

#include <pango/pangocairo.h>

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "posix/pdf/pdf_fonts.h"

namespace tav::pdf {

inline constexpr char32_t kReplacement = 0xFFFD;

// A glyph of a cell, placed from the cell's origin on the baseline.
struct Placed {
  int font;
  unsigned long glyph;
  double dx;
  double dy;
};

struct Shape {
  std::string text;
  std::vector<Placed> glyphs;
};

class Shapes {
 public:
  explicit Shapes(Fonts& fonts) : fonts_(fonts) { Clear(); }
  Shapes(const Shapes&) = delete;
  Shapes& operator=(const Shapes&) = delete;
  ~Shapes() { Clear(); }

  // Forgets every shape (the fonts they name are about to go).
  void Clear();
  // Starts the shapes of a grid of cells `cell` wide, in the fonts now loaded.
  void Begin(double cell);

  const Shape& operator[](int shape) const { return shapes_[shape]; }
  // A byte's code page 437 glyph, as the screen shows it.
  int OfByte(unsigned char byte, Face face);
  // A character alone: its glyph in `face` when that has it, else in the first font that
  // has it, centred in its cells (box drawing and block elements filling them).
  int OfCode(char32_t code, int cells, Face face);
  // A character with its combining marks, shaped as one by pango, each mark over it.
  int OfCluster(const std::string& text, int cells, Face face);

 private:
  Fonts& fonts_;
  double cell_ = 0;
  PangoLayout* layout_ = nullptr;
  std::vector<Shape> shapes_;
  bool Glyph(int font, char32_t code, unsigned long* glyph) const;
  void PlaceMarks(Shape& shape, double base) const;

  std::unordered_map<char32_t, int> codeShape_;  // by character and face
  std::unordered_map<std::string, int> clusterShape_;
  std::array<std::array<int, 256>, kFaces> byteShape_{};
};

}  // namespace tav::pdf
