#include "door/input.h"

#include <gtest/gtest.h>

#include "door/terminal.h"
#include "harness/fake_platform.h"

namespace qd {
namespace {

using test::FakePlatform;

TEST(KeyClasses, AcceptTheirSetsAfterUpperCasing) {
  EXPECT_TRUE(KeyInClass("y", kLetters));
  EXPECT_FALSE(KeyInClass("5", kLetters));
  EXPECT_TRUE(KeyInClass("5", kLettersDigits));
  EXPECT_TRUE(KeyInClass(" ", kLettersDigits));
  EXPECT_FALSE(KeyInClass("a", kDigits));
  EXPECT_TRUE(KeyInClass("\x01", kAnyKey));
}

TEST(WaitKey, IgnoresKeysOutsideTheClassAndKeepsTheCase) {
  FakePlatform p(true);
  p.line.Type("5y");
  EXPECT_EQ(WaitKey(kLetters), "y");
  EXPECT_EQ(Terminal().last_key, "y");
}

TEST(ReadField, DigitsFieldRefusesLettersAndAThirdDigit) {
  FakePlatform p(true);
  p.line.Type("1a23\r");
  EXPECT_EQ(ReadField(18, 58, 15, 0, 2, kDigits, 1), "12");
  // The echo is positioned before each accepted character.
  EXPECT_NE(p.line.sent.find("\x1b[18;58H1\x1b[18;59H2"), std::string::npos);
  EXPECT_EQ(p.line.sent.find('a'), std::string::npos);
  p.line.Type("\r");
  EXPECT_EQ(ReadField(18, 58, 15, 0, 2, kDigits, 1), "");
}

TEST(ReadField, BackspaceAndCtrlGEraseButNotPastTheStart) {
  FakePlatform p(true);
  p.line.Type(std::string("\bab\x07") + "c\b\bZ\r");
  EXPECT_EQ(ReadField(5, 10, 7, 0, 10, kAnyKey, 0), "Z");
  EXPECT_EQ(p.Row(5).substr(9, 3), "Z  ");
}

TEST(ReadField, LineFieldsRefuseControlCharacters) {
  FakePlatform p(true);
  p.line.Type("a\x1b[Ab\x01\r");
  EXPECT_EQ(ReadField(5, 1, 7, 0, 20, kAnyKey, 0), "a[Ab");
}

TEST(ReadField, LocalArrowEndsAHalfTypedLine) {
  FakePlatform p(false);
  p.keyboard.Gap();  // typed after the read has drained the keyboard
  p.keyboard.Type("a");
  p.keyboard.Type(ExtendedKey('H'));
  EXPECT_EQ(ReadField(5, 1, 7, 0, 20, kAnyKey, 0), "ARROW_UP");
}

TEST(ReadField, CallersArrowKeysArriveAsSeparateCharacters) {
  FakePlatform p(true);
  p.keyboard.Type(ExtendedKey('H'));  // the sysop's arrow does nothing
  p.line.Type("\x1b[A");
  EXPECT_EQ(WaitKey(kAnyKey), "\x1b");
  EXPECT_EQ(WaitKey(kAnyKey), "[");
  EXPECT_EQ(WaitKey(kAnyKey), "A");
}

TEST(ReadField, F1AddsAMinuteWithoutEndingTheWait) {
  FakePlatform p(true);
  SetTimeLimit(30);
  int before = TheVisitClock().seconds_left;
  p.keyboard.Type("x");  // drained at the start of the read
  p.keyboard.Type(ExtendedKey(';'));
  p.line.Type("q");
  // The drain at the start acts on F1 and drops the ordinary key.
  EXPECT_EQ(WaitKey(kAnyKey), "q");
  EXPECT_EQ(TheVisitClock().seconds_left, before + 60);
}

TEST(ReadField, IdleCallerIsTimedOutAfterFiveMinutes) {
  FakePlatform p(true);
  SetTimeLimit(60);
  int ended = 0;
  Hooks().end_visit = [&](int reason) {
    ended = reason;
    throw ProgramExit{};
  };
  EXPECT_THROW(WaitKey(kAnyKey), ProgramExit);
  EXPECT_EQ(ended, kNoInputTimeOut);
  EXPECT_NE(p.line.sent.find("No input in "), std::string::npos);
  EXPECT_NE(p.line.sent.find("5"), std::string::npos);
  EXPECT_NE(p.line.sent.find(" minutes! "), std::string::npos);
}

TEST(ReadField, CarrierLossShowsScreen21LocallyAndEndsTheVisit) {
  test::ScratchDir dir;
  FakePlatform p(true);
  SetTimeLimit(60);
  int ended = 0;
  Hooks().end_visit = [&](int reason) {
    ended = reason;
    throw ProgramExit{};
  };
  p.line.carrier_lost = true;
  EXPECT_THROW(WaitKey(kAnyKey), ProgramExit);
  EXPECT_EQ(ended, kCarrierDropped);
  EXPECT_TRUE(Terminal().local_only);
  EXPECT_TRUE(p.line.sent.empty());
}

}  // namespace
}  // namespace qd
