#include "posix/screen/plain_renderer.h"

#include <utility>

#include "posix/screen/cp437.h"
#include "posix/screen/screen_model.h"

namespace tav {
namespace {

constexpr int kColumns = ScreenModel::kColumns;

}  // namespace

PlainRenderer::PlainRenderer(bool utf8) : glyphs_(GlyphTable(utf8)) {}

void PlainRenderer::Set(unsigned char byte) {
  std::size_t at = static_cast<std::size_t>(column_);
  if (row_.size() <= at) row_.resize(at + 1, ' ');
  row_[at] = static_cast<char>(byte);
  ++column_;
}

void PlainRenderer::Put(unsigned char byte, std::string& out) {
  switch (byte) {
    case 7:
      return;  // the model counts the bells
    case 9:
      do {
        if (column_ >= kColumns) EndRow(out);
        Set(' ');
      } while (column_ < kColumns && column_ % 8 != 0);
      return;
    case 10:
    case 12:
    case 13:
      EndRow(out);
      return;
    case 11:
    case 30:
    case 31:
      return;  // a plain terminal cannot go back up
    case 28:
      if (column_ < kColumns) ++column_;
      return;
    case 29:
      if (column_ > 0) --column_;
      return;
    default:
      if (column_ >= kColumns) EndRow(out);
      Set(byte);
  }
}

void PlainRenderer::EraseLeft(std::string& out) {
  if (column_ == 0) return;
  Render(out);
  --column_;
  if (static_cast<std::size_t>(column_) + 1 == row_.size()) {
    row_.pop_back();
    out += "\b \b";
    shown_ = row_;
  } else if (static_cast<std::size_t>(column_) < row_.size()) {
    row_[column_] = ' ';
  }
}

void PlainRenderer::Render(std::string& out) {
  if (row_ == shown_) return;
  std::size_t from = 0;
  if (row_.compare(0, shown_.size(), shown_) == 0) {
    from = shown_.size();
  } else {
    out += '\r';
  }
  for (std::size_t i = from; i < row_.size(); ++i)
    out += glyphs_[static_cast<unsigned char>(row_[i])];
  shown_ = row_;
}

void PlainRenderer::EndRow(std::string& out) {
  Render(out);
  out += "\r\n";
  row_.clear();
  shown_.clear();
  column_ = 0;
}

void PlainRenderer::Continue(std::string row, int column, bool shown) {
  row_ = std::move(row);
  shown_ = shown ? row_ : std::string();
  column_ = column;
}

void PlainRenderer::Suspend(std::string& out) {
  Render(out);
  if (!row_.empty() || column_ > 0) out += "\r\n";
  shown_.clear();
}

}  // namespace tav
