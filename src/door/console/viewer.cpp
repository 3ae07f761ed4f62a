#include "door/console/viewer.h"

#include <algorithm>
#include <vector>

#include "door/line/line_viewer.h"
#include "door/platform.h"

namespace qd {
namespace {

// The caller's line is always the first viewer: it sends only while a
// caller is connected.
std::vector<Viewer*>& Viewers() {
  static LineViewer line;
  static std::vector<Viewer*> viewers{&line};
  return viewers;
}

}  // namespace

void AddViewer(Viewer* viewer) {
  std::vector<Viewer*>& v = Viewers();
  if (std::find(v.begin(), v.end(), viewer) == v.end()) v.push_back(viewer);
}

void RemoveViewer(Viewer* viewer) { std::erase(Viewers(), viewer); }

void ShowChange(const ScreenChange& change) {
  const Console& grid = TheConsole();
  // By index: a viewer may leave the list while it is being told.
  const std::vector<Viewer*>& v = Viewers();
  for (std::size_t i = 0; i < v.size(); ++i) v[i]->Show(change, grid);
}

void PresentViewers() {
  if (ThePlatform().console == nullptr) return;
  const Console& grid = TheConsole();
  const std::vector<Viewer*>& v = Viewers();
  for (std::size_t i = 0; i < v.size(); ++i) v[i]->Present(grid);
}

}  // namespace qd
