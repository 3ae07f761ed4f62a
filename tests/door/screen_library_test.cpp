// The library file: its byte layout, reading screens from a file, and the
// refusal of libraries that are cut short or hold impossible entries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "common/errors.h"
#include "common/files.h"
#include "door/screen_file.h"

namespace qd {
namespace {

std::string Le32(std::uint32_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
          static_cast<char>((v >> 24) & 0xFF)};
}

std::string Entry(std::int32_t position, std::int32_t length, const std::string& name) {
  return Le32(static_cast<std::uint32_t>(position)) + Le32(static_cast<std::uint32_t>(length)) + name +
         std::string(20 - name.size(), ' ');
}

// Three screens, the second unused; the third text is long enough that
// the file holds more than four entries' worth of bytes, so a screen number
// past the index lands in text, not past the end of the file.
const std::string kThird(40, 'z');
const std::vector<LibraryScreen> kScreens = {{"ONE", "ab"}, {"", ""}, {"THIRD", kThird}};

int ErrorOf(const std::string& library, int n) {
  try {
    ScreenTextFromLibrary(library, n);
  } catch (const RunTimeError& e) {
    return e.number();
  }
  return 0;
}

TEST(ScreenLibrary, EncodesTheIndexAndTextsByteForByte) {
  const std::string expected = Entry(85, 2, "ONE") + Entry(87, 0, "") + Entry(87, 40, "THIRD") + "ab" + kThird;
  EXPECT_EQ(EncodeScreenLibrary(kScreens), expected);
  EXPECT_EQ(EncodeScreenLibrary({{"A NAME LONGER THAN TWENTY", "x"}}).substr(8, 20), "A NAME LONGER THAN T");
}

TEST(ScreenLibrary, ReadsEveryScreenOfAFile) {
  char dir[] = "/tmp/qd-screens-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/QUORR-DR.SLB";
  std::ofstream(path, std::ios::binary) << EncodeScreenLibrary(kScreens);

  EXPECT_EQ(ReadScreenText(path, 1, Share::kShared), "ab");
  EXPECT_EQ(ReadScreenText(path, 2, Share::kNone), "");
  EXPECT_EQ(ReadScreenText(path, 3, Share::kNone), kThird);
  try {
    ReadScreenText(std::string(dir) + "/NOSUCH.SLB", 1, Share::kNone);
    ADD_FAILURE() << "a missing library was read";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number(), kFileNotFound);
  }
  std::remove(path.c_str());
  rmdir(dir);
}

TEST(ScreenLibrary, RefusesWhatItCannotReadWithTheErrorNumber) {
  const std::string good = EncodeScreenLibrary(kScreens);
  std::string negative_length = good, zero_position = good, too_long = good, beyond = good;
  negative_length.replace(4, 4, Le32(0xFFFFFFFF));
  zero_position.replace(0, 4, Le32(0));
  too_long.replace(4, 4, Le32(32768));
  beyond.replace(28 * 2, 4, Le32(static_cast<std::uint32_t>(good.size() - 10)));  // 40 bytes from there

  struct Case {
    const char* what;
    std::string library;
    int n;
    int error;
  } cases[] = {
      {"empty library", "", 1, kInputPastEnd},
      {"screen 0", good, 0, kIllegalFunctionCall},
      {"negative screen number", good, -3, kIllegalFunctionCall},
      {"number past the index, inside the texts", good, 4, kInputPastEnd},
      {"number past the end of the file", good, 99, kInputPastEnd},
      {"text cut short", good.substr(0, good.size() - 1), 3, kInputPastEnd},
      {"index cut short", good.substr(0, 50), 2, kInputPastEnd},
      {"negative length", negative_length, 1, kIllegalFunctionCall},
      {"position 0", zero_position, 1, kIllegalFunctionCall},
      {"length above 32767", too_long, 1, kIllegalFunctionCall},
      {"text reaching past the end", beyond, 3, kInputPastEnd},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.library, c.n), c.error) << c.what;

  // A library cut inside one text still serves the screens before it.
  EXPECT_EQ(ScreenTextFromLibrary(good.substr(0, good.size() - 1), 1), "ab");
}

TEST(ScreenLibrary, CountsTheIndexEntries) {
  EXPECT_EQ(ScreenCount(EncodeScreenLibrary(kScreens)), 3);
  EXPECT_EQ(ScreenCount(EncodeScreenLibrary({{"", ""}, {"", ""}})), 2);
  EXPECT_EQ(ScreenCount(""), 0);
  EXPECT_EQ(ScreenCount(std::string(27, ' ')), 0);
}

TEST(ScreenLibrary, RefusesToEncodeATextLongerThan32767Bytes) {
  EXPECT_NO_THROW(EncodeScreenLibrary({{"", std::string(32767, 'x')}}));
  EXPECT_THROW(EncodeScreenLibrary({{"", std::string(32768, 'x')}}), RunTimeError);
}

}  // namespace
}  // namespace qd
