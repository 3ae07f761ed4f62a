#include "door/input.h"

#include <gtest/gtest.h>

#include <vector>

#include "door/activity_log.h"
#include "door/keys.h"
#include "door/terminal.h"
#include "door/visit_clock.h"
#include "harness/fake_platform.h"
#include "harness/harness.h"

namespace qd {
namespace {

using test::FakePlatform;

TEST(KeyClasses, AcceptTheirSetsAfterUpperCasing) {
  EXPECT_TRUE(KeyInClass(Key('y'), kLetters));
  EXPECT_FALSE(KeyInClass(Key('5'), kLetters));
  EXPECT_TRUE(KeyInClass(Key('5'), kLettersDigits));
  EXPECT_TRUE(KeyInClass(Key(' '), kLettersDigits));
  EXPECT_FALSE(KeyInClass(Key('a'), kDigits));
  EXPECT_TRUE(KeyInClass(Key('\x01'), kAnyKey));
}

TEST(WaitKey, IgnoresKeysOutsideTheClassAndKeepsTheCase) {
  FakePlatform p(true);
  p.line.Type("5y");
  EXPECT_EQ(WaitKey(kLetters), Key('y'));
  EXPECT_EQ(TheWriterState().last_key, Key('y'));
}

TEST(ReadField, DigitsFieldRefusesLettersAndAThirdDigit) {
  FakePlatform p(true);
  const InputField day{.row = 18, .col = 58, .fg = 15, .bg = 0, .length = 2, .keys = kDigits, .place_echo = true};
  p.line.Type("1a23\r");
  EXPECT_EQ(ReadField(day), "12");
  // The echo is positioned before each accepted character.
  EXPECT_NE(p.line.drawn.find("\x1b[18;58H1\x1b[18;59H2"), std::string::npos);
  EXPECT_EQ(p.line.drawn.find('a'), std::string::npos);
  p.line.Type("\r");
  EXPECT_EQ(ReadField(day), "");
}

TEST(ReadField, BackspaceAndCtrlGEraseButNotPastTheStart) {
  FakePlatform p(true);
  p.line.Type(std::string("\bab\x07") + "c\b\bZ\r");
  EXPECT_EQ(ReadField({.row = 5, .col = 10, .fg = 7, .bg = 0, .length = 10}), "Z");
  EXPECT_EQ(p.Row(5).substr(9, 3), "Z  ");
}

TEST(ReadField, LineFieldsRefuseControlCharacters) {
  FakePlatform p(true);
  p.line.Type("a\x1b" "b\x01\r");  // ESC and a letter: the Esc key, then the letter
  EXPECT_EQ(ReadField({.row = 5, .col = 1, .fg = 7, .bg = 0, .length = 20}), "ab");
}

// What the caller's terminal sends for a key, and what a one-key read
// (a menu, the table) gets: navigation keys are the keypad digits on the
// same keys, in their CSI, SS3 and ANSI-BBS forms; function keys, Delete
// and unknown sequences are nothing, and none of their bytes is a key.
struct LineKeyCase {
  const char* sent;
  char key;
};

const LineKeyCase kLineKeyCases[] = {
    {"\x1b[A", '8'},    {"\x1bOA", '8'},   {"\x1b[B", '2'},  {"\x1b[D", '4'},   {"\x1bOC", '6'},
    {"\x1b[H", '7'},    {"\x1b[1~", '7'},  {"\x1b[5~", '9'}, {"\x1b[V", '9'},   {"\x1b[F", '1'},
    {"\x1b[K", '1'},    {"\x1b[4~", '1'},  {"\x1b[6~", '3'}, {"\x1b[U", '3'},   {"\x1b[2~", '0'},
    {"\x1b[@", '0'},    {"\x1bOw", '7'},   // the keypad in application mode
    {"\x1b[18~x", 'x'}, {"\x1bOPx", 'x'},  {"\x1b[[Ax", 'x'},  // F7, F1, the Linux console's F1
    {"\x1b[3~x", 'x'},  {"\x1b[1;5Ax", 'x'}, {"\x1b[99~x", 'x'}, {"\x1bO2Px", 'x'},
    {"\x1b[12345678901234567890~x", 'x'},  // longer than any key's sequence
    {"\x1b[2\rx", '\r'},  // a sequence broken by Enter: the Enter stays
};

TEST(ReadField, CallersCursorKeysAreKeypadDigitsInOneKeyReads) {
  for (const LineKeyCase& c : kLineKeyCases) {
    SCOPED_TRACE(test::Printable(c.sent));
    FakePlatform p(true);
    SetTimeLimit(30);
    p.line.Type(c.sent);
    EXPECT_EQ(WaitKey(kAnyKey), Key(c.key));
  }
}

TEST(ReadField, CallersFunctionKeysAreNoSysopKeys) {
  FakePlatform p(true);
  SetTimeLimit(30);
  const int before = TheVisitClock().seconds_left;
  p.line.Type("\x1bOP\x1b[21~y");  // the caller's F1 and F10
  EXPECT_EQ(WaitKey(kLetters), Key('y'));
  EXPECT_EQ(TheVisitClock().seconds_left, before);
}

TEST(ReadField, LoneEscIsTheEscKeyAfterAShortWait) {
  FakePlatform p(true);
  SetTimeLimit(30);
  p.line.Type("\x1b");
  const double from = p.clock.Monotonic();
  EXPECT_EQ(WaitKey(kAnyKey), kEscKey);
  // The wait was for the rest of a sequence, not for the next minute.
  EXPECT_GT(p.clock.Monotonic() - from, 0.1);
  EXPECT_LT(p.clock.Monotonic() - from, 1.0);
  // A sequence whose rest comes within the wait is one key.
  p.line.Type("\x1b");
  EXPECT_EQ(ReadLineKey(), Key());
  p.clock.Advance(0.2);
  p.line.Type("[A");
  EXPECT_EQ(WaitKey(kAnyKey), Key('8'));
}

// Left and Right in a line field leave the text as typed, for the caller
// and at the sysop's console in local mode alike; so do the other
// navigation keys.
TEST(ReadField, NavigationKeysDoNothingInALineField) {
  {
    FakePlatform p(true);
    SetTimeLimit(30);
    p.line.Type("Hel\x1b[D\x1b[Dlo\x1b[C\x1bOA\x1b[5~\r");
    EXPECT_EQ(ReadField({.row = 5, .col = 10, .fg = 7, .bg = 0, .length = 20}), "Hello");
    EXPECT_EQ(p.Row(5).substr(9, 6), "Hello ");
  }
  {
    FakePlatform p(false);
    p.keyboard.Gap();  // typed after the read has drained the keyboard
    for (const Key k : {Key('a'), Key(NamedKey::kLeft), Key(NamedKey::kUp), Key('b'), kEnterKey}) p.keyboard.Type(k);
    EXPECT_EQ(ReadField({.row = 5, .col = 1, .fg = 7, .bg = 0, .length = 20}), "ab");
  }
}

TEST(ReadField, LocalNavigationKeysAreKeypadDigitsInLocalModeOnly) {
  {
    FakePlatform p(false);
    p.keyboard.Gap();
    p.keyboard.Type(NamedKey::kPageUp);
    EXPECT_EQ(WaitKey(kLettersDigits), Key('9'));
    p.keyboard.Gap();
    p.keyboard.Type(NamedKey::kUp);  // a digit, which a letters-only read ignores
    p.keyboard.Type(Key('n'));
    EXPECT_EQ(WaitKey(kLetters), Key('n'));
  }
  {
    // With a caller on the line the sysop's arrows do nothing.
    FakePlatform p(true);
    SetTimeLimit(30);
    p.keyboard.Gap();
    p.keyboard.Type(NamedKey::kUp);
    p.line.Type("x");
    EXPECT_EQ(WaitKey(kAnyKey), Key('x'));
  }
}

TEST(ReadField, F1AddsAMinuteWithoutEndingTheWait) {
  FakePlatform p(true);
  SetTimeLimit(30);
  int before = TheVisitClock().seconds_left;
  p.keyboard.Type(Key('x'));  // drained at the start of the read
  p.keyboard.Type(NamedKey::kF1);
  p.line.Type("q");
  // The drain at the start acts on F1 and drops the ordinary key.
  EXPECT_EQ(WaitKey(kAnyKey), Key('q'));
  EXPECT_EQ(TheVisitClock().seconds_left, before + 60);
}

// A time warning's pause takes a key that ends it. A key the caller typed
// before the warning is shown stays for the game, even one that came
// after the last wait looked at the line (while the door acted on the
// sysop's F2 that asked for the warning).
TEST(ReadField, AKeyTypedBeforeATimeWarningIsLeftForTheGame) {
  FakePlatform p(true);
  SetTimeLimit(30);
  std::vector<bool> warnings;  // key_waiting of each warning shown
  TheDoorHooks().time_warning = [&](bool key_waiting) { warnings.push_back(key_waiting); };
  p.line.InputMayWait(false);  // the last wait found nothing on the line
  p.line.Type(" ");
  TheVisitClock().warning_requested = true;
  EXPECT_EQ(WaitKey(kAnyKey), Key(' '));
  EXPECT_EQ(warnings, std::vector<bool>{true});
}

TEST(ReadField, IdleCallerIsTimedOutAfterFiveMinutes) {
  FakePlatform p(true);
  SetTimeLimit(60);
  int ended = 0;
  TheDoorHooks().end_visit = [&](int reason) {
    ended = reason;
    throw ProgramExit{};
  };
  EXPECT_THROW(RunUntilVisitEnds([] { WaitKey(kAnyKey); }), ProgramExit);
  EXPECT_EQ(ended, kNoInputTimeOut);
  EXPECT_NE(p.line.drawn.find("No input in "), std::string::npos);
  EXPECT_NE(p.line.drawn.find("5"), std::string::npos);
  EXPECT_NE(p.line.drawn.find(" minutes! "), std::string::npos);
}

// A fake clock that counts the sleeps of the waits.
class CountingClock : public FakeClock {
 public:
  void Sleep(double seconds) override {
    ++sleeps;
    FakeClock::Sleep(seconds);
  }
  int sleeps = 0;
};

// A key wait with nothing typed sleeps from one deadline to the next: the
// minutes of the status line, then the idle limit or the end of the time,
// each met to the millisecond, with no wake-up in between.
TEST(ReadField, AWaitSleepsUntilItsNextDeadline) {
  struct Case {
    int minutes;
    int reason;
    int sleeps;      // minute changes, and the one that ends the visit
    double ends_at;  // seconds after the wait began
  };
  // 60 minutes give 3595 seconds: the minutes shown change 55.5 seconds
  // on and every minute after; the idle limit ends the visit at 300. One
  // minute gives 55 seconds, shown as 0 until the change to -1 ends it.
  const Case kCases[] = {{60, kNoInputTimeOut, 6, 300}, {1, kTimeLimitExceeded, 1, 55.5}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.minutes);
    test::ScratchDir dir;
    FakePlatform p(true);
    CountingClock clock;
    ThePlatform().clock = &clock;
    SetTimeLimit(c.minutes);
    TheVisitClock().door_phase = 2;
    int ended = 0;
    TheDoorHooks().end_visit = [&](int reason) {
      ended = reason;
      throw ProgramExit{};
    };
    const double from = clock.Monotonic();
    EXPECT_THROW(RunUntilVisitEnds([] { WaitKey(kAnyKey); }), ProgramExit);
    EXPECT_EQ(ended, c.reason);
    EXPECT_EQ(clock.sleeps, c.sleeps);
    EXPECT_GE(clock.Monotonic() - from, c.ends_at);
    EXPECT_LT(clock.Monotonic() - from, c.ends_at + 0.01);
  }
}

TEST(ReadField, CarrierLossShowsScreen21LocallyAndEndsTheVisit) {
  test::ScratchDir dir;
  FakePlatform p(true);
  SetTimeLimit(60);
  int ended = 0;
  TheDoorHooks().end_visit = [&](int reason) {
    ended = reason;
    throw ProgramExit{};
  };
  p.line.carrier_lost = true;
  EXPECT_THROW(RunUntilVisitEnds([] { WaitKey(kAnyKey); }), ProgramExit);
  EXPECT_EQ(ended, kCarrierDropped);
  EXPECT_TRUE(TheWriterState().local_only);
  EXPECT_TRUE(p.line.drawn.empty());
}

}  // namespace
}  // namespace qd
