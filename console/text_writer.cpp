#include "console/text_writer.h"

// Rules of the cursor, the window and the wrap:
//  - Every byte is a glyph, control codes included (the programs position with Locate and end
//    lines with the end_line flag; a byte 13 in a text shows as its symbol, as on the page).
//  - A character goes into the cursor's cell and the cursor moves one column right. A
//    character in column 80 leaves the cursor there (CursorColumn reads 80) with the wrap
//    pending: the next character first moves to column 1 of the line below, while a line end
//    only consumes the pending wrap (so it moves one line, not two), and a Locate cancels it.
//    So a full last line does not scroll until more output follows.
//  - A line end (or a wrap) on the window's last line scrolls the window up one line.
//  - The cursor may be put outside the window. Output there lands where the cursor is; a line
//    end moves down one line, so output above the window runs into it; below the window it
//    runs down to the screen's last line, where a further line end scrolls the window (nothing
//    outside the window ever scrolls) and puts the cursor on the window's last line.

namespace console {

bool TextWriter::Locate(int row, int column) {
  if (row < 1 || row > surface_->Lines() || column < 1 || column > kColumns) return false;
  model_.cursor.row = row;
  model_.cursor.column = column;
  wrap_pending_ = false;
  return true;
}

void TextWriter::Write(std::string_view cp437, bool end_line) {
  for (char c : cp437) Put(static_cast<std::uint8_t>(c));
  if (end_line) NewLine();
}

void TextWriter::Put(std::uint8_t character) {
  if (wrap_pending_) NewLine();
  CursorState& cursor = model_.cursor;
  surface_->PutCell(cursor.row, cursor.column, character, foreground_, background_);
  if (cursor.column == kColumns) {
    wrap_pending_ = true;
  } else {
    ++cursor.column;
  }
}

void TextWriter::NewLine() {
  CursorState& cursor = model_.cursor;
  wrap_pending_ = false;
  cursor.column = 1;
  if (cursor.row == bottom_) {
    surface_->ScrollUp(top_, bottom_, background_);
  } else if (cursor.row < surface_->Lines()) {
    ++cursor.row;
  } else {
    surface_->ScrollUp(top_, bottom_, background_);
    cursor.row = bottom_;
  }
}

void TextWriter::Clear() {
  surface_->ClearLines(top_, bottom_, background_);
  model_.cursor.row = top_;
  model_.cursor.column = 1;
  wrap_pending_ = false;
}

bool TextWriter::SetWindow(int top, int bottom) {
  if (top < 1 || bottom > surface_->Lines() || top > bottom) return false;
  top_ = top;
  bottom_ = bottom;
  model_.cursor.row = top;
  model_.cursor.column = 1;
  wrap_pending_ = false;
  return true;
}

void TextWriter::ResetWindow() {
  SetWindow(1, surface_->Lines());
}

}  // namespace console
