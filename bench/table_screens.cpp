#include "table_screens.h"

#include <filesystem>

#include "door/screen.h"
#include "harness/fake_platform.h"

namespace qd::bench {
namespace {

// A line that keeps each send apart, to count them.
class CountingLine : public Line {
 public:
  bool CarrierLost() override { return false; }
  bool CharWaiting() override { return false; }
  int ReadChar() override { return -1; }
  void Send(const std::string& bytes) override { sends.push_back(bytes); }
  void Flush() override {}
  void Close() override {}
  int PollFd() const override { return -1; }
  std::vector<std::string> sends;
};

}  // namespace

std::vector<RenderedScreen> RenderTableScreens(const std::string& library) {
  test::ScratchDir dir;
  if (!library.empty())
    std::filesystem::copy_file(library, dir.path() / "QUORR-DR.SLB", std::filesystem::copy_options::overwrite_existing);
  test::FakePlatform platform(true);
  CountingLine line;
  ThePlatform().line = &line;
  std::vector<RenderedScreen> out;
  for (const TableScreen& s : kTableScreens) {
    line.sends.clear();
    ShowScreen(s.screen, false);
    RenderedScreen r{s, "", static_cast<int>(line.sends.size())};
    for (const std::string& send : line.sends) r.bytes += send;
    out.push_back(r);
  }
  ThePlatform().line = &platform.line;
  return out;
}

}  // namespace qd::bench
