// The ranking of a record file and its one-pass top ten, against the passes
// of neighbour exchanges on generated player files with many ties.
#include "common/ranking.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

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

      const RecordRanking ranking(file, kPlayerScoreOffset);
      std::vector<RankEntry> ranked;
      for (std::int64_t place = 0; place < ranking.size(); ++place) ranked.push_back(ranking.at(place));
      EXPECT_EQ(ranked, expected);

      for (std::size_t count : {std::size_t{1}, std::size_t{10}}) {
        std::vector<std::string> top_expected;
        for (std::size_t i = 0; i < count && i < expected.size(); ++i)
          top_expected.push_back(EncodePlayerRecord(month[static_cast<std::size_t>(expected[i].number - 1)]));
        EXPECT_EQ(TopRecords(file, kPlayerScoreOffset, count), top_expected) << "top " << count;
      }
    }
  }
}

}  // namespace
}  // namespace qd
