// A viewer that draws the whole grid through a renderer (the sysop's
// terminal): it ignores the single changes and, before each wait, draws
// the grid when anything moved since it last drew, and sounds the bells
// written since.
#pragma once

#include <cstdint>
#include <memory>

#include "door/console/console.h"
#include "door/console/viewer.h"

namespace qd {

class RendererViewer : public Viewer {
 public:
  explicit RendererViewer(std::unique_ptr<ConsoleRenderer> renderer) : renderer_(std::move(renderer)) {}
  void Show(const ScreenChange&, const Console&) override {}
  void Present(const Console& grid) override;
  bool Monochrome() const { return renderer_->Monochrome(); }

 private:
  std::unique_ptr<ConsoleRenderer> renderer_;
  bool drawn_ = false;
  std::uint64_t changes_ = 0;
  std::uint64_t bells_ = 0;
};

}  // namespace qd
