// Drawing the screen's text line by line, for terminals that cannot hold the DOS screen.
#pragma once

#include <array>
#include <string>

namespace tav {

// For terminals that cannot be drawn on (TERM=dumb, too small, missing capabilities):
// the text goes out as lines. The row being written is kept, so that a rewrite of it (the
// progress display) is sent as a carriage return and the row again.
class PlainRenderer {
 public:
  explicit PlainRenderer(bool utf8);
  void Put(unsigned char byte, std::string& out);
  void EraseLeft(std::string& out);
  void MoveToColumn(int column) { column_ = column - 1; }
  // Sends the row's changes.
  void Render(std::string& out);
  // Goes on with `row` as the row being written and the cursor at `column` (0-based);
  // `shown` when the terminal shows the row already.
  void Continue(std::string row, int column, bool shown);
  // Before a stop: the row sent and ended; after it the row is sent again.
  void Suspend(std::string& out);

 private:
  void EndRow(std::string& out);
  void Set(unsigned char byte);

  std::array<std::string, 256> glyphs_;
  std::string row_;    // the row being written
  std::string shown_;  // how much of it the terminal shows
  int column_ = 0;     // 0-based; 80 when a wrap is pending
};

}  // namespace tav
