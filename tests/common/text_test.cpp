/*
 * Checks the text, calendar, money and byte-coding helpers by feeding fixed inputs and comparing
 * each result with a literal expectation. Most tests run a table of cases through one function,
 * naming the input in the failure message. Two tests cross-check functions against each other:
 * SameName against equality of NameKey results, and the Put and Get coders by writing fields into
 * one buffer and reading them back at their offsets. No test depends on another or on any shared
 * state.
 */
#include "common/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/coding.h"
#include "common/date.h"
#include "common/money.h"
#include "harness/harness.h"

namespace qd {
namespace {

// The minus sign stays outside the grouping ("-1234" gives "-1,234", with no comma after the
// sign), and leading spaces are dropped.
TEST(GroupThousands, GroupsDigitsAndKeepsTheSignOutside) {
  struct Case { const char* in; const char* out; } cases[] = {
      {"7", "7"}, {"123", "123"}, {"1234", "1,234"}, {"1234567", "1,234,567"}, {"  500", "500"},
      {"-123", "-123"}, {"-1234", "-1,234"}, {"-1234567", "-1,234,567"}, {"100000", "100,000"},
  };
  for (const Case& c : cases) EXPECT_EQ(GroupThousands(c.in), c.out) << c.in;
}

// 11 and 12 take "th" though they end in 1 and 2, while 21 to 23 and 31 take "st", "nd" and "rd";
// 32 and -1 give an empty string.
TEST(OrdinalDay, SuffixesAndOutOfRange) {
  EXPECT_EQ(OrdinalDay(1), "1st");
  EXPECT_EQ(OrdinalDay(2), "2nd");
  EXPECT_EQ(OrdinalDay(3), "3rd");
  EXPECT_EQ(OrdinalDay(11), "11th");
  EXPECT_EQ(OrdinalDay(12), "12th");
  EXPECT_EQ(OrdinalDay(21), "21st");
  EXPECT_EQ(OrdinalDay(22), "22nd");
  EXPECT_EQ(OrdinalDay(23), "23rd");
  EXPECT_EQ(OrdinalDay(31), "31st");
  EXPECT_EQ(OrdinalDay(32), "");
  EXPECT_EQ(OrdinalDay(-1), "");
}

TEST(MonthName, NamesAndOthers) {
  EXPECT_EQ(MonthName(1), "January");
  EXPECT_EQ(MonthName(12), "December");
  EXPECT_EQ(MonthName(13), "");
}

TEST(RankLabel, RightAlignsToThreeColumns) {
  EXPECT_EQ(RankLabel(7, 0, 2), "  7.  ");
  EXPECT_EQ(RankLabel(42, 0, 2), " 42.  ");
  EXPECT_EQ(RankLabel(999, 0, 2), "999.  ");
  EXPECT_EQ(RankLabel(5, -4, 0), "5.");  // a negative lead counts as 0
}

// 2000 is divisible by 400 and so is a leap year; 2100 is divisible by 100 but not by 400, so it
// is not.
TEST(Calendar, DaysInMonthUsesTheGregorianRule) {
  EXPECT_EQ(DaysInMonthOf(2, 2000), 29);
  EXPECT_EQ(DaysInMonthOf(2, 2004), 29);
  EXPECT_EQ(DaysInMonthOf(2, 2028), 29);
  EXPECT_EQ(DaysInMonthOf(2, 2026), 28);
  EXPECT_EQ(DaysInMonthOf(2, 2100), 28);
  EXPECT_EQ(DaysInMonthOf(4, 2026), 30);
  EXPECT_EQ(DaysInMonthOf(12, 2026), 31);
}

TEST(Calendar, DayNumberCountsFromJanuary1991) {
  EXPECT_EQ(DayNumberOf(Date{1991, 1, 1}), 1);
  // 1993-01-01 is 365 + 366 + 1 = 732, because 1992 is a leap year; 1992-03-01 is 365 + 31 + 29 +
  // 1 = 426.
  EXPECT_EQ(DayNumberOf(Date{1993, 1, 1}), 732);
  EXPECT_EQ(DayNumberOf(Date{1992, 3, 1}), 426);
  // Leap days after 2000 count too: 2028-03-01 follows 2028-02-29.
  EXPECT_EQ(DayNumberOf(Date{2028, 3, 1}) - DayNumberOf(Date{2028, 2, 28}), 2);
  EXPECT_EQ(DayNumberOf(Date{1990, 3, 1}), 60);  // before 1991: day of the year
}

// Halves round to the even neighbour (2.5 gives 2, 3.5 gives 4, -2.5 gives -2, ".5" gives 0),
// while 2.51 is above the half and gives 3. Reading stops at the first character that is not part
// of the number.
TEST(ReadNumber, LeadingSpacesNonNumbersAndHalvesToEven) {
  struct Case { const char* in; long long out; } cases[] = {
      {"12", 12}, {"  12", 12}, {"abc", 0}, {"", 0}, {"12abc", 12}, {"-7", -7},
      {"3599.6", 3600}, {"3599.4", 3599}, {"2.5", 2}, {"3.5", 4}, {"2.51", 3}, {"-2.5", -2}, {".5", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadNumber(c.in), c.out) << c.in;
  // A value too large for 16 bits is clamped to 32767.
  EXPECT_EQ(ReadNumber16("99999999"), 32767);
}

TEST(Names, KeysAreTrimmedAndUpperCased) {
  EXPECT_EQ(NameKey("  John Doe "), "JOHN DOE");
  EXPECT_EQ(Harmless("a\x1b[2Jb\x07"), "a.[2Jb.");
}

// Text from outside loses the bytes that drive terminals, the 8-bit
// controls 0x80-0x9F among them, and keeps code page 437's glyphs.
TEST(Names, ControlBytesGoAndGlyphsStay) {
  // The string is split after "\x9B" so that the hex escape does not take in the following "2".
  EXPECT_EQ(WithoutControls("A\x9B" "2J\x80\x85\x9F\x1b\x7f\xA0\xE9\xFF"), "A2J\xA0\xE9\xFF");
  // Harmless replaces each control byte with a dot, where WithoutControls drops it.
  EXPECT_EQ(Harmless("A\x9B\x80\x9F\x1f\x7f\xA0"), "A.....\xA0");
  // A name is cut to the player record's field.
  EXPECT_EQ(PlayerNameOf("  Al  "), "Al");
  // 29 a's plus " bcd" is cut to 30 bytes, which leaves the 29 a's and a space; trimming then
  // removes the space.
  EXPECT_EQ(PlayerNameOf(std::string(29, 'a') + " bcd"), std::string(29, 'a'));
  EXPECT_EQ(PlayerNameOf("  " + std::string(40, 'a')), std::string(30, 'a'));
}

// SameName answers in place what comparing the two keys answers.
TEST(Names, SameNameAgreesWithComparingKeys) {
  using namespace std::string_literals;
  struct Case {
    std::string a, b;
    bool same;
  };
  const Case cases[] = {
      {"SMITH", "Smith", true},
      {"SMITH                         ", "smith", true},  // a stored field and a caller's name
      {"  smith ", "SMITH", true},
      {"SMITH", "SMITHE", false},
      {"SMITHE", "SMITH ", false},
      {"JO SMITH", "JOSMITH", false},  // inner spaces count
      {"JO  SMITH", "JO SMITH", false},
      {"", "   ", true},
      {"", "A", false},
      {"\tSMITH", "SMITH", false},      // only spaces are trimmed
      {"SMITH\t", "SMITH", false},
      {"SM\0TH"s, "SM\0TH"s, true},
      {"SM\0TH"s, "SM TH", false},
      {"\xe9mile", "\xc9MILE", false},  // only ASCII letters change case
      {"\xe9mile", "\xe9MILE", true},
      {"[SMITH]", "{SMITH}", false},     // "[" and "{" are 32 apart, as case is
      {"BARNABY ALGERNON FITZWILLIAM-SMYTHE", "barnaby algernon fitzwilliam-smythe", true},
      {"BARNABY ALGERNON FITZWILLIAM-S", "BARNABY ALGERNON FITZWILLIAM-SMYTHE", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameName(c.a, c.b), c.same) << test::Printable(c.a) << " / " << test::Printable(c.b);
    EXPECT_EQ(SameName(c.b, c.a), c.same) << test::Printable(c.b) << " / " << test::Printable(c.a);
    // Comparing the NameKey results against the same expectation checks that the table agrees with
    // the keyed comparison, not just with SameName.
    EXPECT_EQ(NameKey(c.a) == NameKey(c.b), c.same) << test::Printable(c.a) << " / " << test::Printable(c.b);
  }
  // Every pair of names of up to three characters from an alphabet of
  // spaces, both cases, a control character, NUL and a byte above 127.
  const std::string alphabet = " aAb\t\0\xe9"s;
  std::vector<std::string> names = {""};
  // Builds the names breadth-first: names[from, to) are the names one character shorter. With 7
  // letters this gives 1 + 7 + 49 + 343 = 400 names, so 160,000 pairs.
  for (std::size_t from = 0; names.back().size() < 3;) {
    const std::size_t to = names.size();
    for (std::size_t i = from; i < to; ++i)
      for (char c : alphabet) names.push_back(names[i] + c);
    from = to;
  }
  int disagreements = 0;
  for (const std::string& a : names)
    for (const std::string& b : names) disagreements += SameName(a, b) != (NameKey(a) == NameKey(b));
  EXPECT_EQ(disagreements, 0) << "of " << names.size() * names.size() << " pairs";
}

TEST(Money, RoundsHalfToEvenAndClampsTheLeagueScore) {
  EXPECT_EQ(MoneyToUnits(MoneyFromUnits(500)), 500);
  // One unit is 10000 raw, so 25000 is 2.5 units.
  EXPECT_EQ(MoneyToUnits(25000), 2);   // 2.5 -> 2
  EXPECT_EQ(MoneyToUnits(35000), 4);   // 3.5 -> 4
  EXPECT_EQ(MoneyToUnits(-25000), -2);
  EXPECT_EQ(MoneyToScore32(MoneyFromUnits(5000000000LL)), 2147483647);
  EXPECT_EQ(MoneyToScore32(MoneyFromUnits(-5000000000LL)), -2147483648LL);
}

TEST(Coding, FieldsRoundTripLittleEndian) {
  std::string buf;
  PutFixed16(&buf, -2);
  PutFixed32(&buf, 0x01020304);
  PutFixed64(&buf, MoneyFromUnits(500));
  PutText(&buf, "AB", 4);
  PutText(&buf, "TOOLONG", 3);
  // 2 + 4 + 8 + 4 + 3 = 21 bytes: text is padded with spaces ("AB" becomes "AB  ") or cut
  // ("TOOLONG" becomes "TOO") to its width.
  ASSERT_EQ(buf.size(), 2u + 4 + 8 + 4 + 3);
  EXPECT_EQ(buf.substr(2, 4), std::string("\x04\x03\x02\x01", 4));
  EXPECT_EQ(GetFixed16(buf.data()), -2);
  EXPECT_EQ(GetFixed32(buf.data() + 2), 0x01020304);
  // 500 units at 10000 raw per unit is 5,000,000.
  EXPECT_EQ(GetFixed64(buf.data() + 6), 5000000);
  EXPECT_EQ(GetText(buf.data() + 14, 4), "AB  ");
  EXPECT_EQ(GetText(buf.data() + 18, 3), "TOO");
}

}  // namespace
}  // namespace qd
