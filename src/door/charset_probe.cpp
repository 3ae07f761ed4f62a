#include "door/charset_probe.h"

#include <optional>

#include "door/ansi.h"
#include "door/config.h"
#include "door/keys.h"
#include "door/line/line_viewer.h"
#include "door/line/make_line.h"
#include "door/line_control.h"
#include "door/platform.h"
#include "door/terminal.h"

namespace qd {
namespace {

// "é": two bytes in UTF-8 (C3 A9), and in code page 437 two glyphs that
// every terminal prints ("├⌐"), neither of them a byte that an 8-bit
// terminal takes for a control code (128 to 159).
constexpr char kProbeCharacter[] = "\xC3\xA9";
// Spaces enough to blank what either kind of terminal printed.
constexpr char kProbeBlank[] = "  ";

// Every byte the line holds goes into the key decoder: the caller's keys
// wait there for the game, the terminal's answers are kept apart.
void TakeWaitingBytes(Line& line, KeyDecoder& decoder) {
  while (line.CharWaiting()) {
    const int c = line.ReadChar();
    if (c < 0) break;
    decoder.Add(static_cast<unsigned char>(c));
  }
}

// Sends the probe and reads the answers until both have come, the time is
// up or the caller has gone.
Charset ProbeCallerCharset() {
  Line& line = TheLine();
  KeyDecoder& decoder = TheLineKeys().decoder;
  Clock& clock = TheClock();
  // An answer to a request sent before the door started is not the probe's.
  line.InputMayWait(true);
  TakeWaitingBytes(line, decoder);
  decoder.ForgetReports();
  // Through the caller's viewer, which trusts nothing of the screen after it.
  TheLineViewer().SendAsIs(CharsetProbeRequest());
  const double deadline = clock.Monotonic() + kCharsetProbeSeconds;
  std::vector<CursorReport> reports;
  for (;;) {
    TakeWaitingBytes(line, decoder);
    while (const std::optional<CursorReport> report = decoder.NextReport()) reports.push_back(*report);
    const double left = deadline - clock.Monotonic();
    if (reports.size() >= 2 || left <= 0 || line.CarrierLost()) break;
    WaitForCallerBytes(left);
  }
  return CharsetOfAnswers(reports);
}

}  // namespace

std::string CharsetProbeRequest() {
  return ansi::SaveCursor() + "\r" + ansi::RequestCursorPosition() + kProbeCharacter + ansi::RequestCursorPosition() +
         "\r" + kProbeBlank + ansi::RestoreCursor();
}

Charset CharsetOfAnswers(const std::vector<CursorReport>& reports) {
  if (reports.size() < 2) return Charset::kCp437;
  const CursorReport& before = reports[0];
  const CursorReport& after = reports[1];
  return after.row == before.row && after.col == before.col + 1 ? Charset::kUtf8 : Charset::kCp437;
}

void SettleCallerCharset() {
  const Charset asked = TheDoorConfig().charset;
  Charset& in_use = TheLineControlState().charset;
  in_use = asked == Charset::kUtf8 ? Charset::kUtf8 : Charset::kCp437;
  if (asked != Charset::kAuto || !LineOpen() || !CallerConnected()) return;
  if (ProbeCallerCharset() != Charset::kUtf8) return;
  SpeakUtf8OnInstalledLine();
  in_use = Charset::kUtf8;
}

}  // namespace qd
