// The day and month maintenance: first run, new day, month rollover with its
// archives and champions, and several nodes starting at once.
#include "records/day_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>

#include "common/files.h"
#include "common/retry.h"
#include "common/text.h"
#include "door/activity_log.h"
#include "door/config.h"
#include "harness/faulty_file_system.h"
#include "literal_exchange_sort.h"
#include "records/champion_file.h"
#include "records/record_hooks.h"
#include "records/rollover.h"
#include "records/visit_state.h"
#include "records_fixture.h"

namespace qd {
namespace {

using test::FileBytes;
using test::Player;
using test::WriteFileBytes;

std::string Padded(const std::string& s) { return s + std::string(30 - s.size(), ' '); }

// The champion file of a month in play: March 2026, last day seen the 20th,
// with an all-time champion.
ChampionRecord MarchChampion() {
  ChampionRecord r = FirstRunChampionRecord(Date{2026, 3, 1});
  r.last_month_name = Padded("FEBRUARY TOP");
  r.last_month_score = MoneyFromUnits(4321);
  r.all_time_name = Padded("LEGEND");
  r.all_time_score = MoneyFromUnits(99999);
  r.last_day_seen = 20;
  return r;
}

// A month of players with ties at the top and further down.
std::vector<PlayerRecord> MarchPlayers() {
  return {Player("ALICE", 300), Player("BOB", 812), Player("CAROL", 500), Player("DAVE", 812),
          Player("ERIN", -40),  Player("FRANK", 500), Player("GRACE", 0),  Player("HEIDI", 812),
          Player("IVAN", 501)};
}

class DayCheckTest : public test::RecordsTest {
 protected:
  void SetUpMarch() {
    test::WriteChampion(MarchChampion());
    test::WritePlayers(kPlayerFile, MarchPlayers());
  }
};

TEST_F(DayCheckTest, FirstRunSetsTheGameUpAfresh) {
  for (const char* f : {"QUORR-DR.DAT", "QD1.DAT", "qdnode.dat", "Master.QD", "TIMESTMP.DAT", "LEAGUE.QD"})
    WriteFileBytes(f, "old");
  EXPECT_EQ(RunDayMaintenance(Date{1997, 3, 7}), Maintenance::kFirstRun);

  EXPECT_EQ(FileBytes(kChampionFile), EncodeChampionRecord(FirstRunChampionRecord(Date{1997, 3, 7})));
  for (const char* f : {"QUORR-DR.DAT", "QD1.DAT", "qdnode.dat", "MASTER.QD", "TIMESTMP.DAT"})
    EXPECT_FALSE(FileExists(f)) << f;
  EXPECT_TRUE(FileExists("LEAGUE.QD"));
  EXPECT_EQ(Trim(TheChampionRecord().last_month_name), "No Champ");
  EXPECT_EQ(Trim(TheChampionRecord().all_time_name), "Nobody");
}

TEST_F(DayCheckTest, AnEmptyChampionFileCountsAsNone) {
  WriteFileBytes(kChampionFile, "");
  WriteFileBytes(kPlayerFile, "old");
  EXPECT_EQ(RunDayMaintenance(Date{2026, 3, 7}), Maintenance::kFirstRun);
  EXPECT_EQ(FileBytes(kChampionFile), EncodeChampionRecord(FirstRunChampionRecord(Date{2026, 3, 7})));
  EXPECT_FALSE(FileExists(kPlayerFile));
}

// A champion file without a whole record beside players on file was lost or
// damaged: it is made again for the current month, the players and the
// league's files stay, and the error log says what happened.
TEST_F(DayCheckTest, AChampionFileLostBesidePlayersIsMadeAgainAndKeepsThem) {
  struct Case {
    const char* what;
    std::optional<std::string> champion;  // nothing: no file
    std::string error_line;
  };
  const std::string made_again = "; it was made again for March 2026 and the players and league files were kept\r\n";
  const Case cases[] = {
      {"missing", std::nullopt,
       "Quorrel Draw WARNING on 03-21-2026 at 12:00:00: QUORR-DR.CHP was missing or empty with 9 players on file" +
           made_again},
      {"empty", "",
       "Quorrel Draw WARNING on 03-21-2026 at 12:00:00: QUORR-DR.CHP was missing or empty with 9 players on file" +
           made_again},
      {"part of a record", EncodeChampionRecord(MarchChampion()).substr(0, 50),
       "Quorrel Draw WARNING on 03-21-2026 at 12:00:00: QUORR-DR.CHP held 50 bytes, part of a record" + made_again},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteFile(kChampionFile);
    DeleteFile("QUORR-DR.ERR");
    if (c.champion) WriteFileBytes(kChampionFile, *c.champion);
    test::WritePlayers(kPlayerFile, MarchPlayers());
    const std::string players = FileBytes(kPlayerFile);
    for (const char* f : {"QD-1.DAT", "MASTER.QD", "TIMESTMP.DAT"}) WriteFileBytes(f, "league");

    EXPECT_EQ(RunDayMaintenance(Date{2026, 3, 21}), Maintenance::kRepaired);

    EXPECT_EQ(FileBytes(kChampionFile), EncodeChampionRecord(FirstRunChampionRecord(Date{2026, 3, 21})));
    EXPECT_EQ(FileBytes(kPlayerFile), players);
    for (const char* f : {"QD-1.DAT", "MASTER.QD", "TIMESTMP.DAT"}) EXPECT_EQ(FileBytes(f), "league") << f;
    EXPECT_EQ(FileBytes("QUORR-DR.ERR"), c.error_line);
    // The next visit of the day finds the month in play as it was.
    EXPECT_EQ(RunDayMaintenance(Date{2026, 3, 21}), Maintenance::kSameDay);
    EXPECT_EQ(FileBytes(kPlayerFile), players);
  }
}

TEST_F(DayCheckTest, NewDaysAndNewMonthsByTheChampionFilesDate) {
  struct Case {
    std::string month_date;
    int last_day_seen;
    Date today;
    Maintenance expected;
  };
  const Case cases[] = {
      {"03-01-2026", 20, {2026, 3, 20}, Maintenance::kSameDay},
      {"03-01-2026", 20, {2026, 3, 21}, Maintenance::kNewDay},
      {"03-01-2026", 20, {2026, 4, 1}, Maintenance::kNewMonth},
      // The first visit of April falls on the day number last seen in March.
      {"03-01-2026", 5, {2026, 4, 5}, Maintenance::kNewMonth},
      // Back a year later in the same calendar month.
      {"03-01-2025", 20, {2026, 3, 21}, Maintenance::kNewMonth},
      {"03-01-2025", 21, {2026, 3, 21}, Maintenance::kNewMonth},
      // A clock that went back (a machine that booted in 2000), and a node
      // still in March when April has begun elsewhere: the month in play
      // stays, and the sysop reads why in the error log.
      {"03-01-2026", 20, {2000, 1, 1}, Maintenance::kNewDay},
      {"04-01-2026", 1, {2026, 3, 31}, Maintenance::kNewDay},
      {"04-01-2026", 31, {2026, 3, 31}, Maintenance::kSameDay},
  };
  for (const Case& c : cases) {
    ChampionRecord before = MarchChampion();
    before.month_date = c.month_date;
    before.last_day_seen = static_cast<std::int16_t>(c.last_day_seen);
    test::WriteChampion(before);
    test::WritePlayers(kPlayerFile, MarchPlayers());
    WriteFileBytes(kMaintenanceMarker, "Temp File For Multi-Node Maintenance.\r\n");
    DeleteFile("QUORR-DR.ERR");

    EXPECT_EQ(RunDayMaintenance(c.today), c.expected) << c.month_date << " " << FormatDate(c.today);
    const bool before_month = c.today.year < 2026 || c.month_date[1] > '0' + c.today.month;
    EXPECT_EQ(FileExists("QUORR-DR.ERR") ? FileBytes("QUORR-DR.ERR") : "",
              before_month ? "Quorrel Draw WARNING on 03-21-2026 at 12:00:00: the date " + FormatDate(c.today) +
                                 " is before the month in play (" + c.month_date + "); the month is not closed\r\n"
                           : "");
    ChampionRecord after = test::ReadChampion();
    ChampionRecord expected = before;
    expected.last_day_seen = static_cast<std::int16_t>(c.today.day);
    if (c.expected == Maintenance::kNewMonth) {
      expected.last_month_name = Padded("BOB");
      expected.last_month_score = MoneyFromUnits(812);
      expected.month_date = FormatDate(c.today);
    }
    EXPECT_EQ(after, expected) << c.month_date << " " << FormatDate(c.today);
    EXPECT_EQ(TheChampionRecord(), after);
    EXPECT_EQ(FileExists(kPlayerFile), c.expected != Maintenance::kNewMonth);
    EXPECT_EQ(FileExists(kMaintenanceMarker), c.expected == Maintenance::kSameDay);
  }
}

TEST_F(DayCheckTest, RolloverArchivesTheMonthInTheOrderOfTheExchangePasses) {
  SetUpMarch();
  // The archive must hold exactly what the passes of exchanges made of the
  // file in place.
  WriteFileBytes("expected.dat", FileBytes(kPlayerFile));
  literal::RankFileByPasses("expected.dat");
  // Last year's March, whatever the case of its name, is set aside under
  // the year its players played in.
  std::vector<PlayerRecord> last_year = {Player("YVES", 5), Player("ZOE", 77)};
  last_year[0].last_played = "03-02-2025";
  last_year[1].last_played = "03-30-2025";
  test::WritePlayers("quorr-dr.3", last_year);
  const std::string last_years_march = FileBytes("quorr-dr.3");

  EXPECT_EQ(RunDayMaintenance(Date{2026, 4, 2}), Maintenance::kNewMonth);

  EXPECT_EQ(FileBytes(PlayerArchiveName(3)), FileBytes("expected.dat"));
  EXPECT_EQ(FileBytes("quorr-dr.3.2025"), last_years_march);
  EXPECT_EQ(ListMatching("QUORR-DR.*").size(), 3u);  // the archives and the champion file
  std::vector<PlayerRecord> archived = test::ReadPlayerFile(PlayerArchiveName(3));
  ASSERT_EQ(archived.size(), 9u);
  // Equal scores keep the order in which the players first played.
  EXPECT_EQ(Trim(archived[0].name), "BOB");
  EXPECT_EQ(Trim(archived[1].name), "DAVE");
  EXPECT_EQ(Trim(archived[2].name), "HEIDI");
}

// The mode the game gives a file it makes: its own, the umask taken away.
mode_t GameFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return kGameFileMode & ~mask;
}

// However the archive comes to be (a second name of the ranked file, or a
// copy where the file system gives no second names or the player file's
// mode is not a new archive's), it holds the ranked month and has the mode
// of a file the game makes new, and nothing else is left behind.
TEST_F(DayCheckTest, RolloverArchiveHasTheRankedMonthAndANewFilesModeHoweverItIsMade) {
  const struct {
    const char* name;
    std::function<void(test::FaultyFileSystem&)> set;
    mode_t player_file_mode;
  } kCases[] = {
      {"second name", [](test::FaultyFileSystem&) {}, GameFileMode()},
      {"another file system", [](test::FaultyFileSystem& fs) { fs.FailLink(EXDEV); }, GameFileMode()},
      {"no second names here", [](test::FaultyFileSystem& fs) { fs.FailLink(EPERM); }, GameFileMode()},
      {"player file of another mode", [](test::FaultyFileSystem&) {}, 0600},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    for (const std::string& f : ListMatching("QUORR-DR.*")) DeleteFile(f);
    SetUpMarch();
    ASSERT_EQ(::chmod(kPlayerFile, c.player_file_mode), 0);
    WriteFileBytes("expected.dat", FileBytes(kPlayerFile));
    literal::RankFileByPasses("expected.dat");
    {
      test::FaultyFileSystem fs;
      c.set(fs);
      EXPECT_EQ(RunDayMaintenance(Date{2026, 4, 2}), Maintenance::kNewMonth);
    }
    EXPECT_EQ(FileBytes(PlayerArchiveName(3)), FileBytes("expected.dat"));
    struct stat st {};
    ASSERT_EQ(::stat(PlayerArchiveName(3).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, GameFileMode());
    EXPECT_EQ(st.st_nlink, 1u);
    EXPECT_EQ(ListMatching("QUORR-DR.*").size(), 2u);  // the archive and the champion file
  }
}

TEST_F(DayCheckTest, RolloverTakesTheSetAsideYearFromTheEndsOfALargeArchive) {
  SetUpMarch();
  // Over two blocks' worth of last year's players, the year readable only
  // in the last record: the block at the end is read as well as the first.
  std::vector<PlayerRecord> last_year(3000, Player("YVES", 5));
  for (PlayerRecord& p : last_year) p.last_played = std::string(10, ' ');
  last_year.back().last_played = "03-30-2024";
  test::WritePlayers("QUORR-DR.3", last_year);
  const std::string last_years_march = FileBytes("QUORR-DR.3");

  EXPECT_EQ(RunDayMaintenance(Date{2026, 4, 2}), Maintenance::kNewMonth);

  EXPECT_EQ(FileBytes("QUORR-DR.3.2024"), last_years_march);
}

TEST_F(DayCheckTest, RolloverRecordsLastMonthsChampionAndKeepsTheAllTimeOne) {
  SetUpMarch();
  EXPECT_EQ(RunDayMaintenance(Date{2026, 4, 2}), Maintenance::kNewMonth);
  ChampionRecord expected = MarchChampion();
  expected.last_month_name = Padded("BOB");
  expected.last_month_score = MoneyFromUnits(812);
  expected.month_date = "04-02-2026";
  expected.last_day_seen = 2;
  EXPECT_EQ(FileBytes(kChampionFile), EncodeChampionRecord(expected));
}

TEST_F(DayCheckTest, RolloverOfAnEmptyMonthLeavesABlankChampion) {
  test::WriteChampion(MarchChampion());
  EXPECT_EQ(RunDayMaintenance(Date{2026, 4, 2}), Maintenance::kNewMonth);
  ChampionRecord after = test::ReadChampion();
  EXPECT_EQ(after.last_month_name, std::string(30, ' '));
  EXPECT_EQ(after.last_month_score, 0);
  EXPECT_EQ(after.all_time_name, Padded("LEGEND"));
}

TEST_F(DayCheckTest, RolloverArchivesAndClearsTheLeaguesFiles) {
  SetUpMarch();
  WriteFileBytes("Master.QD", "march standings");
  WriteFileBytes("MASTER.3", "standings of a year ago");
  WriteFileBytes("MASTER.3.2025", "standings of two years ago");
  for (const char* f : {"QD1.DAT", "qd12.dat", "TimeStmp.DAT", "LEAGUE.QD", "IBBS.CHP"}) WriteFileBytes(f, "x");
  int league_champions = 0;
  TheRecordHooks().record_league_champion = [&] {
    ++league_champions;
    EXPECT_TRUE(FileExists("MASTER.QD"));  // the league ranks the month before it is archived
  };

  EXPECT_EQ(RunDayMaintenance(Date{2026, 4, 2}), Maintenance::kNewMonth);

  EXPECT_EQ(league_champions, 1);
  EXPECT_EQ(FileBytes("MASTER.3"), "march standings");
  // Without a player archive to tell its year, the earlier one keeps its
  // place beside the one of two years ago.
  EXPECT_EQ(FileBytes("MASTER.3.OLD"), "standings of a year ago");
  EXPECT_EQ(FileBytes("MASTER.3.2025"), "standings of two years ago");
  for (const char* f : {"MASTER.QD", "QD1.DAT", "qd12.dat", "TIMESTMP.DAT"}) EXPECT_FALSE(FileExists(f)) << f;
  EXPECT_TRUE(FileExists("LEAGUE.QD"));
  EXPECT_TRUE(FileExists("IBBS.CHP"));
}

TEST_F(DayCheckTest, DayCheckSetsTheVisitsDayAndTheLeagueFlag) {
  test::WriteStandInScreens();
  SetUpMarch();
  WriteFileBytes("league.qd", "");
  platform_.clock.Set(Date{2026, 4, 2}, 9 * 3600);
  DayCheck();
  EXPECT_EQ(TheVisitState().today, 2);
  EXPECT_EQ(TheVisitState().day_in_play, 2);
  EXPECT_TRUE(LeagueActive());
  EXPECT_TRUE(FileExists(PlayerArchiveName(3)));
}

// Eight nodes whose first visits of April come at the same moment: exactly
// one closes March; the others wait for it and go on in April.
TEST_F(DayCheckTest, ExactlyOneOfSeveralNodesClosesTheMonth) {
  SetUpMarch();
  WriteFileBytes("expected.dat", FileBytes(kPlayerFile));
  literal::RankFileByPasses("expected.dat");
  TheRecordHooks().record_league_champion = [] { AppendLines("LEAGUE-CHAMPION.LOG", {"run"}, Share::kNone); };

  std::vector<int> statuses = test::RunInProcesses(8, [](int) {
    static RealClock real_clock;  // the wait for another node's maintenance really waits
    ThePlatform().clock = &real_clock;
    TheDoorConfig().multi_node = true;
    InstallErrorHandler([](const RunTimeError& e) {
      if (e.number() != kPermissionDenied) throw e;
      usleep(1000);
    });
    _exit(10 + static_cast<int>(RunDayMaintenance(Date{2026, 4, 2})));
  });

  int closed = 0, went_on = 0;
  for (int status : statuses) {
    if (status == 10 + static_cast<int>(Maintenance::kNewMonth)) ++closed;
    if (status == 10 + static_cast<int>(Maintenance::kSameDay)) ++went_on;
  }
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(went_on, 7);
  EXPECT_EQ(FileBytes(PlayerArchiveName(3)), FileBytes("expected.dat"));
  EXPECT_EQ(test::ReadChampion().last_month_name, Padded("BOB"));
  EXPECT_EQ(ReadLines("LEAGUE-CHAMPION.LOG", Share::kNone).size(), 1u);
}

TEST_F(DayCheckTest, ANodeThatNeverGetsTheChampionFileEndsItsVisit) {
  SetUpMarch();
  TheDoorConfig().multi_node = true;
  int reason = 0;
  TheDoorHooks().end_visit = [&](int r) {
    reason = r;
    throw ProgramExit{0};
  };
  OpenFile other_node(kChampionFile, OpenFile::kReadWrite, Share::kExclusive);
  const double start = platform_.clock.SecondsSinceMidnight();

  EXPECT_THROW(RunUntilVisitEnds([] { RunDayMaintenance(Date{2026, 4, 2}); }), ProgramExit);
  EXPECT_EQ(reason, kMaintenanceTimeOut);
  EXPECT_EQ(ExitReasonText(reason), "Maintenance Time-Out");
  EXPECT_NEAR(platform_.clock.SecondsSinceMidnight() - start, kMaintenancePauses, 0.01);
  // Nothing was touched: the other node is still at work on these files.
  EXPECT_EQ(test::ReadPlayerFile(kPlayerFile), MarchPlayers());
  EXPECT_EQ(test::ReadChampion(), MarchChampion());
}

}  // namespace
}  // namespace qd
