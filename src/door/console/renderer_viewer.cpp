#include "door/console/renderer_viewer.h"

#include <algorithm>

namespace qd {

void RendererViewer::Present(const Console& grid) {
  const bool first = !drawn_;
  if (first || grid.Changes() != changes_) {
    renderer_->Draw(grid.Cells(), grid.Row(), std::min(grid.Col(), kScreenCols), grid.CursorVisible());
    drawn_ = true;
    changes_ = grid.Changes();
  }
  // Bells written before the terminal was attached are not sounded late.
  if (first) bells_ = grid.Bells();
  for (; bells_ < grid.Bells(); ++bells_) renderer_->Beep();
}

}  // namespace qd
