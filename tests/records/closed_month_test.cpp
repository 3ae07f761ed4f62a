// Saves of a visit whose month another node closed while it played: the
// record goes where its month now lies (the archive, ranked again, with
// last month's champion decided again; the player file while the month is
// still in play), or, when the month is gone, nowhere, with a line for the
// sysop; the new month's files are never touched.
#include "records/closed_month.h"

#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "common/files.h"
#include "records/champion_file.h"
#include "records_fixture.h"

namespace qd {
namespace {

using test::Player;
using test::ReadPlayerFile;
using test::WritePlayers;
using testing::HasSubstr;

const Date kLastOfMarch{2026, 3, 31};

// How far the other node's close of March got before the visit saved.
enum class Close {
  kClosed,          // March archived, April in play
  kCutShort,        // March archived and the marker written, then killed
  kRankedOnly,      // the player file ranked (a new file), then killed
  kLaterMonthGone,  // closed, and April closed after it as well
  kArchiveLost,     // closed, and the archive deleted by hand since
};

ChampionRecord MonthChampion(int month, const std::string& last_name, std::int64_t last_units) {
  ChampionRecord r = FirstRunChampionRecord({2026, month, 1});
  r.last_month_name = Player(last_name, 0).name;
  r.last_month_score = MoneyFromUnits(last_units);
  return r;
}

const std::vector<PlayerRecord> kMarchRanked = {Player("JONES", 900), Player("SMITH", 700), Player("BROWN", 50)};
// BROWN's number in March is another player's in April.
const std::vector<PlayerRecord> kApril = {Player("ADAMS", 500), Player("CLARK", 500), Player("DAVIS", 500)};

void CloseMarch(Close how) {
  if (how == Close::kRankedOnly) {
    DeleteFile(kPlayerFile);
    WritePlayers(kPlayerFile, kMarchRanked);
    return;
  }
  if (how != Close::kArchiveLost) WritePlayers(PlayerArchiveName(3), kMarchRanked);
  if (how == Close::kCutShort) {
    test::WriteFileBytes(kMaintenanceMarker, "3\r\n");
    DeleteFile(kPlayerFile);
    WritePlayers(kPlayerFile, kMarchRanked);
    return;
  }
  DeleteFile(kPlayerFile);
  WritePlayers(kPlayerFile, kApril);
  test::WriteChampion(how == Close::kLaterMonthGone ? MonthChampion(5, "ADAMS", 500) : MonthChampion(4, "JONES", 900));
}

struct Case {
  const char* name;
  Close close;
  std::int64_t first_save, second_save;  // BROWN's score at two saves (the first made twice)
  // Expected afterwards (an empty list: the file as the close left it).
  std::vector<PlayerRecord> archive, player_file;
  std::string last_month_name;
  std::int64_t last_month_units;
  int error_lines;
  const char* error_text;
  bool league_post;  // a league post still runs in the visit's month
};

class SaveIntoClosedMonthTest : public test::RecordsTest, public testing::WithParamInterface<Case> {};

TEST_P(SaveIntoClosedMonthTest, PutsTheRecordWhereItsMonthLies) {
  const Case& c = GetParam();
  WritePlayers(kPlayerFile, {Player("JONES", 900), Player("BROWN", 50), Player("SMITH", 700)});
  test::WriteChampion(MonthChampion(3, "No Champ", 0));
  UseFoundPlayer(FindOrCreatePlayer("Brown", 20, kLastOfMarch));
  ASSERT_EQ(TheCurrentPlayerState().number, 2);
  CloseMarch(c.close);
  const std::string archive_before = FileExists(PlayerArchiveName(3)) ? test::FileBytes(PlayerArchiveName(3)) : "";
  const std::string file_before = test::FileBytes(kPlayerFile);
  const ChampionRecord champion_before = test::ReadChampion();

  for (std::int64_t units : {c.first_save, c.first_save, c.second_save}) {
    TheCurrentPlayerState().record.score = MoneyFromUnits(units);
    SavePlayer();
  }

  if (c.archive.empty())
    EXPECT_EQ(FileExists(PlayerArchiveName(3)) ? test::FileBytes(PlayerArchiveName(3)) : "", archive_before);
  else
    EXPECT_EQ(ReadPlayerFile(PlayerArchiveName(3)), c.archive);
  if (c.player_file.empty())
    EXPECT_EQ(test::FileBytes(kPlayerFile), file_before);
  else
    EXPECT_EQ(ReadPlayerFile(kPlayerFile), c.player_file);
  ChampionRecord champion = test::ReadChampion();
  EXPECT_EQ(champion.last_month_name, Player(c.last_month_name, 0).name);
  EXPECT_EQ(champion.last_month_score, MoneyFromUnits(c.last_month_units));
  champion.last_month_name = champion_before.last_month_name;
  champion.last_month_score = champion_before.last_month_score;
  champion.all_time_name = champion_before.all_time_name;
  champion.all_time_score = champion_before.all_time_score;
  EXPECT_EQ(champion, champion_before) << "more of the champion file changed";

  const std::vector<std::string> errors =
      FileExists(kErrorLogFile) ? SplitLines(test::FileBytes(kErrorLogFile)) : std::vector<std::string>{};
  EXPECT_EQ(static_cast<int>(errors.size()), c.error_lines);
  for (const std::string& line : errors) EXPECT_THAT(line, HasSubstr(c.error_text));
  bool posted = false;
  EXPECT_EQ(WhileRecordMonthInPlay([&] { posted = true; }), c.league_post);
  EXPECT_EQ(posted, c.league_post);
}

INSTANTIATE_TEST_SUITE_P(
    Closes, SaveIntoClosedMonthTest,
    testing::Values(
        Case{"ArchiveRankedAgainWithANewChampion", Close::kClosed, 1000, 1200,
             {Player("BROWN", 1200), Player("JONES", 900), Player("SMITH", 700)}, {}, "BROWN", 1200, 1,
             "WARNING on 03-21-2026 at 12:00:00: March 2026 was closed while BROWN played; the visit's play was "
             "saved into QUORR-DR.3",
             false},
        Case{"ArchiveRankedAgainUnderTheSameChampion", Close::kClosed, 60, 800,
             {Player("JONES", 900), Player("BROWN", 800), Player("SMITH", 700)}, {}, "JONES", 900, 1,
             "saved into QUORR-DR.3", false},
        // The marker's close decides last month's champion when it is finished.
        Case{"CloseCutShortAfterItsArchive", Close::kCutShort, 1000, 1200,
             {Player("BROWN", 1200), Player("JONES", 900), Player("SMITH", 700)}, {}, "No Champ", 0, 1,
             "saved into QUORR-DR.3", false},
        // The player file was only ranked: March is still in play there.
        Case{"CloseCutShortBeforeItsArchive", Close::kRankedOnly, 1000, 1200, {},
             {Player("JONES", 900), Player("SMITH", 700), Player("BROWN", 1200)}, "No Champ", 0, 0, "", true},
        Case{"MonthGoneWithALaterClose", Close::kLaterMonthGone, 1000, 1200, {}, {}, "ADAMS", 500, 2,
             "March 2026 was closed while BROWN played and QUORR-DR.3 no longer holds that month; the record was "
             "not saved: score 1",
             false},
        Case{"MonthGoneWithItsArchive", Close::kArchiveLost, 1000, 1200, {}, {}, "JONES", 900, 2,
             "no longer holds that month; the record was not saved", false}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qd
