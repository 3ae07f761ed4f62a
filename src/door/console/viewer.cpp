#include "door/console/viewer.h"

#include <algorithm>
#include <vector>


namespace qd {
namespace {

std::vector<Viewer*>& Viewers() {
  static std::vector<Viewer*> viewers;
  return viewers;
}

// While the viewers are being told, a viewer that leaves (even one told
// from within) is only blanked, so that none after it is skipped; the
// blanks go when the telling is done.
int g_telling = 0;

template <typename Tell>
void TellEach(const Tell& tell) {
  std::vector<Viewer*>& v = Viewers();
  ++g_telling;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (v[i] != nullptr) tell(*v[i]);
  if (--g_telling == 0) std::erase(v, nullptr);
}

}  // namespace

void AddViewer(Viewer* viewer) {
  std::vector<Viewer*>& v = Viewers();
  if (viewer != nullptr && std::find(v.begin(), v.end(), viewer) == v.end()) v.push_back(viewer);
}

void RemoveViewer(Viewer* viewer) {
  std::vector<Viewer*>& v = Viewers();
  if (g_telling > 0) std::replace(v.begin(), v.end(), viewer, static_cast<Viewer*>(nullptr));
  else std::erase(v, viewer);
}

void ShowChange(const ScreenChange& change, const Console& grid) {
  TellEach([&](Viewer& v) { v.Show(change, grid); });
}

void PresentViewers(const Console& grid) {
  TellEach([&](Viewer& v) { v.Present(grid); });
}

}  // namespace qd
