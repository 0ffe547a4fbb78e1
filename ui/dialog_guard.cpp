/*
 * Saves chosen parts of the screen and input state and puts them back when a dialog ends. Callers
 * chain the saving methods before they change anything, then call Restore or leave it to the
 * destructor. Put_Back does the work for both, and Release empties the guard so that nothing is
 * put back twice.
 */
#include "ui/dialog_guard.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "platform/backend.h"
#include "platform/video.h"

namespace ui {

Dialog_Guard& Dialog_Guard::Whole_Screen(size_t bytes) {
  if (has_screen_) return *this;
  // Zero means one screen; a larger size than the video memory is cut to all of it.
  if (bytes == 0 || bytes > size_t(platform::kVideoBytes)) bytes = bytes ? platform::kVideoBytes : platform::kScreenBytes;
  screen_.assign(platform::Video_Memory(), platform::Video_Memory() + bytes);
  has_screen_ = true;
  return *this;
}

Dialog_Guard& Dialog_Guard::Screen_Area(int left, int top, int right, int bottom) {
  // The area is cut to the screen, and one with nothing left on it is not saved.
  Area a{std::max(left, 1), std::max(top, 1), std::min(right, platform::kScreenCols),
         std::min(bottom, platform::kScreenRows), {}};
  if (a.right < a.left || a.bottom < a.top) return *this;
  size_t w = size_t(a.right - a.left + 1) * 2;
  a.cells.resize(w * size_t(a.bottom - a.top + 1));
  for (int row = a.top; row <= a.bottom; ++row)
    std::memcpy(a.cells.data() + size_t(row - a.top) * w, platform::Video_Memory() + platform::Cell_Offset(row, a.left), w);
  areas_.push_back(std::move(a));
  return *this;
}

Dialog_Guard& Dialog_Guard::Cursor() {
  if (!has_cursor_) cursor_ = Save_Cursor(), has_cursor_ = true, cursor_position_only_ = false;
  return *this;
}

// Shares its flag with Cursor, so whichever of the two is called first decides whether only the
// position comes back.
Dialog_Guard& Dialog_Guard::Cursor_Position() {
  if (!has_cursor_) cursor_ = Save_Cursor(), has_cursor_ = true, cursor_position_only_ = true;
  return *this;
}

Dialog_Guard& Dialog_Guard::View_State() {
  if (!has_view_) view_ = Screen().view, has_view_ = true;
  return *this;
}

Dialog_Guard& Dialog_Guard::Exit_Set() {
  if (!has_exit_set_) exit_set_ = Keyboard().exit_set, has_exit_set_ = true;
  return *this;
}

Dialog_Guard& Dialog_Guard::Windows() {
  if (window_depth_ < 0) window_depth_ = Window_Depth();
  return *this;
}

Dialog_Guard::~Dialog_Guard() {
  // During unwinding from an exception, with a running backend whose screen stands, cells, windows
  // and cursor are left as they are; only the view and exit set go back.
  if (std::uncaught_exceptions() > exceptions_ && platform::Backend_Started() &&
      platform::Current_Backend().Screen_Stands()) {
    Put_Back(false);
    Release();
  } else {
    Restore();
  }
}

void Dialog_Guard::Restore() {
  Put_Back(true);
  Release();
}

void Dialog_Guard::Put_Back(bool cells) {
  // Windows opened since the saving are closed first, so the saved cells are written over whatever
  // that leaves behind.
  if (cells && window_depth_ >= 0)
    while (Window_Depth() > window_depth_) Close_Window();
  // Areas saved later lie over those saved earlier: the first saving is put back last.
  for (auto a = areas_.rbegin(); cells && a != areas_.rend(); ++a) {
    size_t w = size_t(a->right - a->left + 1) * 2;
    for (int row = a->top; row <= a->bottom; ++row)
      std::memcpy(platform::Video_Memory() + platform::Cell_Offset(row, a->left), a->cells.data() + size_t(row - a->top) * w, w);
  }
  if (cells && has_screen_) std::memcpy(platform::Video_Memory(), screen_.data(), screen_.size());
  if (has_view_) Screen().view = view_;
  if (has_exit_set_) Keyboard().exit_set = exit_set_;
  if (cells && has_cursor_) {
    if (cursor_position_only_)
      platform::Set_Cursor_Position(cursor_.row, cursor_.col);
    else
      Restore_Cursor(cursor_);
  }
}

void Dialog_Guard::Release() {
  screen_.clear();
  has_screen_ = false;
  areas_.clear();
  has_cursor_ = has_view_ = has_exit_set_ = false;
  // Minus one marks the depth as not saved, since 0 is a real depth.
  window_depth_ = -1;
}

}  // namespace ui
