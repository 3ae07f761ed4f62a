// A fake platform for unit tests: a headless console, scripted sysop keys,
// a line that records what the caller is sent and plays back what the
// caller types, and a fake clock. Installing it resets the door kit's state
// records; the destructor puts the previous platform back. A step that may
// end the visit runs inside RunUntilVisitEnds (door/visit_end.h), as the
// visit does, so that its end runs the end_visit hook.
#pragma once

#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <ostream>
#include <string>

#include "common/retry.h"
#include "door/clock.h"
#include "door/config.h"
#include "door/console/console.h"
#include "door/console/keyboard.h"
#include "door/drop_file.h"
#include "door/error_handler.h"
#include "door/hooks.h"
#include "door/keys.h"
#include "door/line/line.h"
#include "door/line/line_viewer.h"
#include "door/line_control.h"
#include "door/platform.h"
#include "visit/run.h"
#include "door/terminal.h"
#include "door/visit_clock.h"
#include "door/visit_end.h"

namespace qd {

// A key in a failed assertion's message: its character's code, or the scan
// character of a named key.
inline void PrintTo(Key key, std::ostream* os) {
  if (key.empty()) *os << "no key";
  else if (key.IsNamed()) *os << "named key, scan " << static_cast<int>(static_cast<unsigned char>(key.Text()[1]));
  else *os << "key " << static_cast<int>(static_cast<unsigned char>(key.Character()));
}

}  // namespace qd

namespace qd::test {

// A fresh working directory for one test, holding copies of the shipped
// data files (screen library, help, title files); removed afterwards.
class ScratchDir {
 public:
  explicit ScratchDir(bool with_game_files = true) : old_(std::filesystem::current_path()) {
    char tmpl[] = "/tmp/qd-test-XXXXXX";
    path_ = mkdtemp(tmpl);
    if (with_game_files)
      for (const char* f : {"QUORR-DR.SLB", "QUORR-DR.HPS", "QUORR-DR.ANS", "QUORR-DR.ASC"}) {
        std::filesystem::path from = std::filesystem::path(QD_GAME_DIR) / f;
        if (std::filesystem::exists(from)) std::filesystem::copy_file(from, path_ / f);
      }
    std::filesystem::current_path(path_);
  }
  ~ScratchDir() {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(path_);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path old_;
  std::filesystem::path path_;
};

class FakeLine : public Line {
 public:
  bool CarrierLost() override { return carrier_lost; }
  // As a real line does, it reads only while the last wait found input,
  // or a read asked for every key typed until now; bytes typed after the
  // line was read dry wait for that.
  void InputMayWait(bool may) override {
    told_ = true;
    may_read_ = may;
  }
  bool CharWaiting() override { return Readable(); }
  int ReadChar() override {
    if (!Readable()) return -1;
    unsigned char c = static_cast<unsigned char>(input.front());
    input.pop_front();
    if (input.empty() && told_) may_read_ = false;
    return c;
  }
  void Send(const std::string& bytes) override {
    if (!carrier_lost) sent += bytes;
  }
  void Flush() override {}
  void Close() override { closed = true; }
  int PollFd() const override { return -1; }
  void Type(const std::string& keys) { input.insert(input.end(), keys.begin(), keys.end()); }

  std::deque<char> input;
  std::string sent;
  // Every change the door drew for the caller, each encoded whole as it
  // was made (sent holds only what changed between the waits): what the
  // door drew, whatever the caller's terminal already showed.
  std::string drawn;
  bool carrier_lost = false;
  bool closed = false;

 private:
  bool Readable() const { return !input.empty() && (!told_ || may_read_); }
  bool told_ = false;
  bool may_read_ = false;
};

// Keeps the caller's changes encoded whole on the platform's fake line.
class DrawnLog : public CallerStreamLog {
 public:
  void Whole(const std::string& bytes) override {
    if (auto* line = dynamic_cast<FakeLine*>(ThePlatform().line)) line->drawn += bytes;
  }
  void Sent(const std::string&) override {}
  void Flushed() override {}
};

class FakePlatform {
 public:
  // `remote`: a caller is connected on the fake line (colour display);
  // otherwise the door is local-only.
  explicit FakePlatform(bool remote = false) : saved_(ThePlatform()) {
    ThePlatform() = Platform{&console, &keyboard, &line, &clock};
    clock.Set(Date{2026, 3, 21}, 12 * 3600);
    ResetRun();
    TheLineViewer().SetStreamLog(&drawn_log_);
    InstallErrorHandler(nullptr);
    TheDoorHooks() = DoorHooks{};
    TheWriterState().local_only = !remote;
    TheWriterState().display_mode = 1;
    SetLineOpen(remote);
    console.SetWindow(1, 23);
  }
  ~FakePlatform() {
    TheLineViewer().SetStreamLog(nullptr);
    TheLineControlState() = LineControlState{};
    TheDoorHooks() = DoorHooks{};
    ThePlatform() = saved_;
  }

  // The text of a console row (code page 437 bytes), 80 characters.
  std::string Row(int row) const {
    std::string s;
    for (int c = 1; c <= kScreenCols; ++c) s += static_cast<char>(console.At(row, c).ch);
    return s;
  }

  Console console;
  ScriptedKeyboard keyboard;
  FakeLine line;
  FakeClock clock;

 private:
  Platform saved_;
  DrawnLog drawn_log_;
};

}  // namespace qd::test
