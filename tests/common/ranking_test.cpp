// The ranking of a record file, its one-pass top ten and the ranked records
// written out, against the passes of neighbour exchanges on generated player
// files with many ties.
#include "common/ranking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/errors.h"
#include "harness/fake_platform.h"
#include "records/literal_exchange_sort.h"
#include "records/player_record.h"

namespace qd {
namespace {

enum class Scores {
  kFew,      // three values: nearly every player ties with many others
  kSpread,   // a thousand values, negative ones too
  kExtreme,  // a few scores at the ends of the 64-bit range among ordinary ones
};

std::vector<PlayerRecord> Month(int players, Scores kind, std::mt19937& random) {
  constexpr Money kExtremes[] = {std::numeric_limits<Money>::max(), std::numeric_limits<Money>::min(),
                                 Money{1} << 61, -(Money{1} << 61), Money{1} << 44};
  std::vector<PlayerRecord> out;
  for (int i = 0; i < players; ++i) {
    PlayerRecord r = NewPlayerRecord("PLAYER " + std::to_string(i), 10, Date{2026, 3, 1 + i % 28});
    const int spread = kind == Scores::kFew ? 3 : 1000;
    r.score = MoneyFromUnits(static_cast<int>(random() % spread) - spread / 3);
    if (kind == Scores::kExtreme && i >= players / 2 && random() % 8 == 0) r.score = kExtremes[random() % 5];
    out.push_back(r);
  }
  return out;
}

TEST(Ranking, RankingAndTopTenMatchTheExchangePasses) {
  test::ScratchDir dir(false);
  std::mt19937 random(18);
  const int per_block = static_cast<int>(kRecordBlockBytes / kPlayerRecordLength);
  for (int players : {0, 1, 2, 9, 10, 11, per_block + 1, 2 * per_block + 7}) {
    for (Scores kind : {Scores::kFew, Scores::kSpread, Scores::kExtreme}) {
      SCOPED_TRACE(testing::Message() << players << " players, scores " << static_cast<int>(kind));
      const std::vector<PlayerRecord> month = Month(players, kind, random);
      std::string bytes;
      for (const PlayerRecord& p : month) bytes += EncodePlayerRecord(p);
      std::filesystem::remove("QUORR-DR.DAT");
      RecordFile file("QUORR-DR.DAT", kPlayerRecordLength, Share::kNone);
      file.file().WriteAt(0, bytes + "part of a record");
      const std::vector<RankEntry> expected = literal::RankByPasses(literal::RankEntriesOf(month));

      for (RankingSort sort : {RankingSort::kInPlace, RankingSort::kStable}) {
        const RecordRanking ranking(file, kPlayerScoreOffset, sort);
        std::vector<RankEntry> ranked;
        for (std::int64_t place = 0; place < ranking.size(); ++place) ranked.push_back(ranking.at(place));
        EXPECT_EQ(ranked, expected) << "sorted " << (sort == RankingSort::kInPlace ? "in place" : "stably");
      }

      for (std::size_t count : {std::size_t{1}, std::size_t{10}}) {
        std::vector<std::string> top_expected;
        for (std::size_t i = 0; i < count && i < expected.size(); ++i)
          top_expected.push_back(EncodePlayerRecord(month[static_cast<std::size_t>(expected[i].number - 1)]));
        EXPECT_EQ(TopRecords(file, kPlayerScoreOffset, count), top_expected) << "top " << count;
      }
    }
  }
}

// A large file's ranking against a plain stable sort, in shapes where the
// sort's bytes split the keys in different ways.
TEST(Ranking, RankingOfALargeFileMatchesAStableSortOfTheScores) {
  test::ScratchDir dir(false);
  std::mt19937 random(31);
  struct Shape {
    const char* name;
    std::function<Money()> score;
  };
  // Raw amounts, not whole units: the lowest bits of a score decide too.
  const auto amount = [&](std::uint32_t range) { return static_cast<Money>(random() % range); };
  const Shape shapes[] = {
      {"spread, positive", [&] { return amount(1000000000); }},
      {"spread, negative too", [&] { return amount(1000000000) - 1000000; }},
      {"mostly one value", [&] { return random() % 10 == 0 ? amount(50000000) : 0; }},
      {"ties in every run", [&] { return amount(40000) * 77; }},
  };
  constexpr int kPlayers = 150000;
  PlayerRecord r = NewPlayerRecord("PLAYER", 10, Date{2026, 3, 1});
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    std::vector<RankEntry> entries;
    std::string bytes;
    for (int i = 1; i <= kPlayers; ++i) {
      r.score = shape.score();
      entries.push_back({i, r.score});
      bytes += EncodePlayerRecord(r);
    }
    std::filesystem::remove("QUORR-DR.DAT");
    RecordFile file("QUORR-DR.DAT", kPlayerRecordLength, Share::kNone);
    file.file().WriteAt(0, bytes);
    const std::vector<RankEntry> expected = RankPlayers(entries);
    for (RankingSort sort : {RankingSort::kInPlace, RankingSort::kStable}) {
      const RecordRanking ranking(file, kPlayerScoreOffset, sort);
      std::vector<RankEntry> ranked;
      for (std::int64_t place = 0; place < ranking.size(); ++place) ranked.push_back(ranking.at(place));
      const auto differ = std::mismatch(ranked.begin(), ranked.end(), expected.begin(), expected.end());
      EXPECT_TRUE(differ.first == ranked.end() && differ.second == expected.end())
          << "sorted " << (sort == RankingSort::kInPlace ? "in place" : "stably") << ", first wrong at place "
          << differ.first - ranked.begin();
    }
  }
}

// The scores of a shape of month, record by record.
enum class Order {
  kMixed,     // three values in no order
  kEqual,     // every player the same
  kRanked,    // already in ranking order, ties included
  kReversed,  // lowest first, ties included
  kExtreme,   // ends of the 64-bit range among ordinary scores (16-byte pairs)
};

Money ScoreOf(Order order, int i, int players, std::mt19937& random) {
  switch (order) {
    case Order::kMixed: return MoneyFromUnits(static_cast<int>(random() % 3));
    case Order::kEqual: return MoneyFromUnits(500);
    case Order::kRanked: return MoneyFromUnits((players - i) / 3);
    case Order::kReversed: return MoneyFromUnits(i / 3);
    case Order::kExtreme:
      return i % 5 == 0 ? (i % 2 == 0 ? std::numeric_limits<Money>::max() : std::numeric_limits<Money>::min())
                        : MoneyFromUnits(static_cast<int>(random() % 4));
  }
  return 0;
}

TEST(Ranking, RankedRecordsAreWrittenInTheOrderOfTheExchangePasses) {
  test::ScratchDir dir(false);
  std::mt19937 random(27);
  const int per_block = static_cast<int>(kRecordBlockBytes / kPlayerRecordLength);
  struct Shape {
    const char* name;
    int players;
    Order order;
    int window;  // records a window holds
  };
  const Shape shapes[] = {
      {"empty", 0, Order::kMixed, 4},
      {"one record", 1, Order::kMixed, 4},
      {"all equal scores", 23, Order::kEqual, 4},
      {"already ranked", 23, Order::kRanked, 4},
      {"reversed", 23, Order::kReversed, 4},
      {"mixed, one window exactly", 8, Order::kMixed, 8},
      {"mixed, one past a window", 9, Order::kMixed, 8},
      {"mixed, one short of two windows", 15, Order::kMixed, 8},
      {"window of one record", 7, Order::kMixed, 1},
      {"wide pairs across windows", 41, Order::kExtreme, 6},
      {"more than one block, windows across blocks", 2 * per_block + 7, Order::kMixed, per_block / 2 + 3},
      {"more than one block, already ranked", 2 * per_block + 7, Order::kRanked, per_block - 1},
      {"more than one block, reversed", 2 * per_block + 7, Order::kReversed, per_block + 1},
      {"more than one block, one window", 2 * per_block + 7, Order::kMixed, 1 << 20},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    std::vector<PlayerRecord> month;
    std::string bytes;
    for (int i = 0; i < shape.players; ++i) {
      PlayerRecord r = NewPlayerRecord("PLAYER " + std::to_string(i), 10, Date{2026, 3, 1 + i % 28});
      r.score = ScoreOf(shape.order, i, shape.players, random);
      month.push_back(r);
      bytes += EncodePlayerRecord(r);
    }
    std::string expected;
    for (const RankEntry& e : literal::RankByPasses(literal::RankEntriesOf(month)))
      expected += EncodePlayerRecord(month[static_cast<std::size_t>(e.number - 1)]);
    std::filesystem::remove("QUORR-DR.DAT");
    std::filesystem::remove("RANKED.DAT");
    RecordFile file("QUORR-DR.DAT", kPlayerRecordLength, Share::kNone);
    // A part record at the end is no record: it is neither ranked nor written.
    file.file().WriteAt(0, bytes + "part of a record");
    const RecordRanking ranking(file, kPlayerScoreOffset, RankingSort::kStable);

    OpenFile out("RANKED.DAT", OpenFile::kReadWrite, Share::kNone);
    WriteRankedRecords(file, ranking, &out, static_cast<std::size_t>(shape.window) * kPlayerRecordLength);
    EXPECT_EQ(out.ReadAll(), expected);
  }
}

// A file cut short after it was ranked cannot give every ranked record: the
// write fails as a read past the end does, rather than leave a gap.
TEST(Ranking, RankedRecordsOfAFileCutShortAreAReadPastItsEnd) {
  test::ScratchDir dir(false);
  std::mt19937 random(4);
  std::string bytes;
  for (int i = 0; i < 30; ++i) {
    PlayerRecord r = NewPlayerRecord("PLAYER " + std::to_string(i), 10, Date{2026, 3, 1});
    r.score = ScoreOf(Order::kMixed, i, 30, random);
    bytes += EncodePlayerRecord(r);
  }
  RecordFile file("QUORR-DR.DAT", kPlayerRecordLength, Share::kNone);
  file.file().WriteAt(0, bytes);
  const RecordRanking ranking(file, kPlayerScoreOffset);
  file.file().Truncate(static_cast<std::int64_t>(25 * kPlayerRecordLength));

  OpenFile out("RANKED.DAT", OpenFile::kReadWrite, Share::kNone);
  try {
    WriteRankedRecords(file, ranking, &out, 8 * kPlayerRecordLength);
    FAIL() << "the ranked records were written";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number(), kInputPastEnd);
  }
}

}  // namespace
}  // namespace qd
