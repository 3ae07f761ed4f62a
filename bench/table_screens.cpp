#include "table_screens.h"

#include <filesystem>

#include "door/console/viewer.h"
#include "door/line/line_viewer.h"
#include "door/screen.h"
#include "harness/fake_platform.h"

namespace qd::bench {
namespace {

// Each change the screen makes, encoded whole as the caller's viewer
// encodes it before it works out what changed: a screen's own bytes.
class WholeChanges : public Viewer {
 public:
  void Show(const ScreenChange& change, const Console&) override {
    const std::string bytes = EncodeForCaller(change);
    if (bytes.empty()) return;
    sends.push_back(bytes);
  }
  void Present(const Console&) override {}
  std::vector<std::string> sends;
};

}  // namespace

std::vector<RenderedScreen> RenderTableScreens(const std::string& library) {
  test::ScratchDir dir;
  if (!library.empty())
    std::filesystem::copy_file(library, dir.path() / "QUORR-DR.SLB", std::filesystem::copy_options::overwrite_existing);
  test::FakePlatform platform(true);
  WholeChanges changes;
  AddViewer(&changes);
  std::vector<RenderedScreen> out;
  for (const TableScreen& s : kTableScreens) {
    changes.sends.clear();
    ShowScreen(s.screen, false);
    RenderedScreen r{s, "", static_cast<int>(changes.sends.size())};
    for (const std::string& send : changes.sends) r.bytes += send;
    out.push_back(r);
  }
  RemoveViewer(&changes);
  return out;
}

}  // namespace qd::bench
