// The two record layouts, byte by byte, against bytes built by hand.
#include <gtest/gtest.h>

#include <string>

#include "records/champion_record.h"
#include "records/player_record.h"

namespace qd {
namespace {

// Lowest byte first, keeping only the low `bytes` bytes of v; Le(300, 2) gives 0x2C then 0x01, and
// Le(0xFFFE, 2) is how wins = -2 appears in two bytes.
std::string Le(std::uint64_t v, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  return out;
}

// Right-pads with spaces; callers pass strings no longer than width.
std::string Padded(const std::string& s, std::size_t width) { return s + std::string(width - s.size(), ' '); }

TEST(RecordLayoutTest, PlayerRecordFieldsSitAtTheirOffsets) {
  PlayerRecord r;
  r.name = "SMITH";
  r.score = -12345678;  // -1,234.5678
  r.days_played = 3;
  r.wins = -2;
  r.hands_lost = 300;
  r.hands_folded = 7;
  r.hands_left = 99;
  r.hands_played = 1;
  r.extra_days_used = 2;
  r.last_played = "03-07-1997";
  r.day_map = "XXOXOOOOOOOOOOOOOOOOOOOOOOOOOOO";

  // Name 30, score 8, seven 2-byte counters 14, date 10 and day map 31 make 93 bytes, so the
  // ASSERT below pins kPlayerRecordLength at 93.
  std::string expected = Padded("SMITH", 30) + Le(static_cast<std::uint64_t>(-12345678LL), 8) + Le(3, 2) +
                         Le(0xFFFE, 2) + Le(300, 2) + Le(7, 2) + Le(99, 2) + Le(1, 2) + Le(2, 2) + "03-07-1997" +
                         "XXOXOOOOOOOOOOOOOOOOOOOOOOOOOOO";
  ASSERT_EQ(expected.size(), kPlayerRecordLength);
  EXPECT_EQ(EncodePlayerRecord(r), expected);

  // Decoding keeps the name's trailing spaces, so the comparison needs the padded name.
  PlayerRecord back = DecodePlayerRecord(expected);
  r.name = Padded("SMITH", 30);  // the stored form keeps its filling
  EXPECT_EQ(back, r);
}

TEST(RecordLayoutTest, PlayerNameIsCutToItsField) {
  PlayerRecord r;
  r.name = std::string(35, 'A');
  // Byte 30 is the score's lowest byte, zero in a default record; seeing 0 there proves the name
  // stopped at 30 bytes instead of running into the score.
  EXPECT_EQ(EncodePlayerRecord(r).substr(0, 31), std::string(30, 'A') + Le(0, 1));
}

TEST(RecordLayoutTest, ChampionRecordFieldsSitAtTheirOffsets) {
  ChampionRecord r;
  r.last_month_name = Padded("JONES", 30);
  r.last_month_score = 7770000;
  r.month_date = "04-01-2026";
  r.creation_day_number = 12882;
  r.all_time_name = Padded("SMITH", 30);
  r.all_time_score = 123456789012LL;
  r.last_day_seen = 31;

  // 30 + 8 + 10 + 2 + 30 + 8 + 2 = 90 bytes, the champion layout in field order.
  std::string expected = Padded("JONES", 30) + Le(7770000, 8) + "04-01-2026" + Le(12882, 2) + Padded("SMITH", 30) +
                         Le(123456789012ULL, 8) + Le(31, 2);
  ASSERT_EQ(expected.size(), kChampionRecordLength);
  EXPECT_EQ(EncodeChampionRecord(r), expected);
  EXPECT_EQ(DecodeChampionRecord(expected), r);
  // Month and year are read back from month_date "04-01-2026".
  EXPECT_EQ(ChampionMonth(r), 4);
  EXPECT_EQ(ChampionYear(r), 2026);
}

TEST(RecordLayoutTest, NewPlayerHasTodayMarkedAndAFullDay) {
  struct Case {
    Date today;
    std::string day_map;
  };
  // Only the map position of today's day holds 'X': day 10 is position 9, and days 1 and 31 check
  // both ends of the 31-character map.
  const Case cases[] = {
      {{2026, 3, 10}, "OOOOOOOOOXOOOOOOOOOOOOOOOOOOOOO"},
      {{2026, 3, 1}, "XOOOOOOOOOOOOOOOOOOOOOOOOOOOOOO"},
      {{2026, 3, 31}, "OOOOOOOOOOOOOOOOOOOOOOOOOOOOOOX"},
  };
  for (const Case& c : cases) {
    // The 25 passed in becomes hands_left.
    PlayerRecord r = NewPlayerRecord("SMITH", 25, c.today);
    EXPECT_EQ(r.name, Padded("SMITH", 30));
    EXPECT_EQ(r.score, MoneyFromUnits(500));
    EXPECT_EQ(r.days_played, 1);
    EXPECT_EQ(r.hands_left, 25);
    EXPECT_EQ(r.hands_played, 0);
    EXPECT_EQ(r.wins + r.hands_lost + r.hands_folded + r.extra_days_used, 0);
    EXPECT_EQ(r.last_played, FormatDate(c.today));
    EXPECT_EQ(r.day_map, c.day_map);
  }
}

TEST(RecordLayoutTest, FirstRunChampionRecord) {
  // From 7 March 1997: month_date is the first of that month and last_day_seen is the day of the
  // month, 7.
  ChampionRecord r = FirstRunChampionRecord(Date{1997, 3, 7});
  EXPECT_EQ(r.last_month_name, Padded("No Champ", 30));
  EXPECT_EQ(r.last_month_score, 0);
  EXPECT_EQ(r.month_date, "03-01-1997");
  EXPECT_EQ(r.all_time_name, Padded("Nobody", 30));
  EXPECT_EQ(r.all_time_score, 0);
  EXPECT_EQ(r.last_day_seen, 7);
  EXPECT_EQ(r.creation_day_number, 2258);  // 1 January 1991 is day 1
}

}  // namespace
}  // namespace qd
