// The screen library QUORR-DR.SLB: an index of any shape (positions and
// lengths out of range, overlapping, pointing into the index) and texts of
// any bytes. Every screen is looked up in memory and in the file, which
// must agree; the first two and the last are drawn on the fake platform's
// console and line (screen_text_fuzz draws texts in depth).
#include <cstdint>

#include "door/screen.h"
#include "door/screen_file.h"
#include "fuzz_support.h"
#include "harness/fake_platform.h"

using namespace qd;

namespace {

// The outcome of one look-up: the text, or the error number.
struct Lookup {
  std::string text;
  int error = 0;
  bool operator==(const Lookup&) const = default;
};

template <typename Fn>
Lookup Look(Fn&& fn) {
  Lookup out;
  try {
    out.text = fn();
  } catch (const RunTimeError& e) {
    out.error = e.number();
  }
  return out;
}

// No more screens than the game has are drawn, so one input stays fast.
constexpr int kMostScreens = 70;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string library = fuzz::Bytes(data, size);
  fuzz::FreshScratchDir();
  fuzz::WriteFile("QUORR-DR.SLB", library);
  test::FakePlatform platform(true);

  const int count = ScreenCount(library);
  fuzz::Check(count >= 0 && static_cast<std::size_t>(count) * kScreenEntrySize <= library.size(),
              "the index counts more entries than the file holds");
  for (int n = 0; n <= std::min(count + 1, kMostScreens); ++n) {
    Lookup memory = Look([&] { return ScreenTextFromLibrary(library, n); });
    Lookup file = Look([&] { return ReadScreenText("QUORR-DR.SLB", n, Share::kNone); });
    fuzz::Check(memory == file, "the library in memory and on disk disagree");
    fuzz::Check(memory.error != 0 || memory.text.size() <= kMaxScreenTextLength, "a screen text above 32767 bytes");
    if (memory.error != 0) continue;
    for (const ScreenCode& code : SplitScreenText(memory.text))
      fuzz::Check(code.kind != ScreenCode::kMacro || (code.text.size() >= 2 && code.text.front() == '@' &&
                                                       code.text.back() == '@'),
                  "a macro field without its two @");
    // The door shows a fuzzed library's entries as it would the game's screens.
    if (n <= 2 || n == count) fuzz::Contained([&] { ShowScreen(static_cast<Screen>(n), n % 2 == 1); });
  }
  return 0;
}
