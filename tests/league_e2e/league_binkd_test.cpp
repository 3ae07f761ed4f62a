// A league carried between three systems by real binkd mailers on
// 127.0.0.1, set up as INTERBBS.TXT tells a sysop: the hub (node 1) runs a
// binkd server whose arrival hook is "IBBS RECEIVE"; the two members queue
// their node score files with "IBBS SEND" and call the hub ("binkd -p"),
// and their own hooks take the league's files the hub holds for them.
// Callers play on every system; the league run starts on the hub when the
// round's files are in; forged, unprotected and truncated node score files
// stay out; a member whose mailer is down for a round catches up.
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/money.h"
#include "door_e2e/stdio_door.h"
#include "harness/harness.h"
#include "league/league_records.h"
#include "league_e2e/league_visits.h"
#include "league_e2e/mailer.h"

namespace qd::test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

constexpr char kMarch[] = "@2024-03-15 10:20:00";
constexpr char kHubMasks[] = "*/qd-*.dat */qd-*.dat.*";
constexpr char kMemberMasks[] = "*/master.qd */master.qd.* */timestmp.dat */timestmp.dat.* */whoswho.dat */whoswho.dat.*";

struct LeagueSystem {
  const char* bbs;
  const char* address;   // line 6 of its group
  const char* password;  // its session password with the hub
  const char* caller;
  int bet_raises;
  bool posts_from_scores_menu;
};

const std::array<LeagueSystem, 3> kSystems = {{
    {"Alpha Point BBS", "21:1/101", "", "Ann Player", 2, false},
    {"Beta Harbour BBS", "21:1/102", "beta-secret", "Joe Caller", 0, true},
    {"Gamma Ridge BBS", "21:1/103", "gamma-secret", "Joe Caller", 1, false},
}};

std::vector<std::string> LeagueFile() {
  std::vector<std::string> lines;
  for (size_t i = 0; i < kSystems.size(); ++i) {
    const LeagueSystem& s = kSystems[i];
    lines.insert(lines.end(), {"#" + std::to_string(i + 1), s.bbs, "Sysop", "555-0100", "Somewhere", s.address});
  }
  return lines;
}

// The arrival hook as INTERBBS.TXT writes it.
std::string Hook(const GameDir& game, const Mailer& mailer) {
  return "cd " + game.path() + " && " + GameProgram() + " IBBS RECEIVE OUTBOUND=" + mailer.outbound() +
         " INBOUND=" + mailer.inbound() + " FILE=*F SECURE=*P FROM=*A*";
}

// The test's date, for the game the hooks run (a sanitized game among them).
std::vector<std::pair<std::string, std::string>> FakeTime() {
  return {{"LD_PRELOAD", FakeTimeLibrary()},
          {"FAKETIME", kMarch},
          {"FAKETIME_DONT_FAKE_MONOTONIC", "1"},
          {"ASAN_OPTIONS", AsanOptionsAllowingPreload()}};
}

// One of the three systems: its game directory and its mailer.
struct System {
  GameDir game;
  std::unique_ptr<Mailer> mailer;
};

// Runs the game's command in the system's game directory and waits for it.
int RunGame(const GameDir& game, std::vector<std::string> args) {
  Session run({.dir = game.path(), .args = std::move(args), .faketime = kMarch});
  run.Start();
  EXPECT_TRUE(run.WaitForExit(Duration(30000)));
  return run.exit_code();
}

void Send(System& member) {
  EXPECT_EQ(RunGame(member.game, {"IBBS", "SEND", "OUTBOUND=" + member.mailer->outbound()}), 0)
      << member.game.ReadFile("LEAGUE.LOG");
}

// A file put into the member's outbound by hand, as a sysop who tampers
// with the league would, for the system with base name `to`.
void QueueByHand(const Mailer& from, const std::string& to, const std::string& name, const std::string& bytes) {
  const std::string copy = from.dir() + "/by-hand/" + name;
  fs::create_directories(from.dir() + "/by-hand");
  std::ofstream(copy, std::ios::binary) << bytes;
  std::ofstream(from.outbound() + "/" + to + ".flo", std::ios::app) << "^" << copy << "\n";
}

// The standings a caller of the system sees.
void ExpectStandings(const GameDir& game, const std::vector<Entry>& entries) {
  Session visit(StdioOptions(game, kMarch));
  visit.Start();
  Terminal& caller = visit.console();
  ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(caller));
  ASSERT_NO_FATAL_FAILURE(OpenScoresMenu(caller));
  ASSERT_NO_FATAL_FAILURE(ShowStandings(caller));
  const std::vector<Entry> ranked = Ranked(entries);
  for (size_t place = 1; place <= ranked.size(); ++place)
    EXPECT_EQ(caller.screen().Row(9 + static_cast<int>(place)), StandingsRow(static_cast<int>(place), ranked[place - 1]))
        << place;
  EXPECT_EQ(caller.screen().Row(10 + static_cast<int>(ranked.size())), "");
  caller.Send(" ");
  ASSERT_TRUE(caller.WaitForText("Done With The Scores"));
  ASSERT_TRUE(caller.WaitForQuiet());
  ASSERT_NO_FATAL_FAILURE(LeaveFromScoresMenu(visit));
}

// MASTER.QD holds each entry once, with the player's saved score.
void ExpectMaster(const std::string& master, const std::vector<Entry>& entries) {
  std::vector<LeagueScoreRecord> records = Records(master);
  ASSERT_EQ(records.size(), entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(Trimmed(records[i].bbs_name), entries[i].bbs) << i;
    EXPECT_EQ(records[i].player_name, entries[i].player.name) << i;
    EXPECT_EQ(records[i].score, entries[i].player.score) << i;
  }
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::vector<std::string> FlowLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

TEST(LeagueOverBinkd, ThreeSystemsCarryTheirFilesRefuseForgeriesAndCatchUp) {
  ASSERT_FALSE(FakeTimeLibrary().empty()) << "libfaketime is not installed (package faketime)";
  ASSERT_TRUE(fs::exists("/usr/sbin/binkd")) << "binkd is not installed (package binkd, scripts/install-deps)";
  const int hub_port = FreePort();
  std::array<System, 3> systems;
  for (size_t i = 0; i < systems.size(); ++i) {
    const LeagueSystem& s = kSystems[i];
    Config config;
    config.bbs_name = s.bbs;
    config.hands_per_day = "1";
    config.extra_days = "0";
    PrepareStdioDoor(systems[i].game, config, {.name = s.caller});
    systems[i].game.WriteLines("LEAGUE.QD", LeagueFile());
    MailerOptions options{.address = s.address, .port = i == 0 ? hub_port : FreePort(), .hook_env = FakeTime()};
    if (i == 0) {
      for (size_t m = 1; m < kSystems.size(); ++m) options.links.push_back({kSystems[m].address, "", kSystems[m].password});
      options.hook_masks = kHubMasks;
    } else {
      options.links.push_back({kSystems[0].address, "127.0.0.1:" + std::to_string(hub_port), s.password});
      options.hook_masks = kMemberMasks;
    }
    systems[i].mailer = std::make_unique<Mailer>(systems[i].game, options);
    systems[i].mailer->options().hook = Hook(systems[i].game, *systems[i].mailer);
  }
  // A line a hook writes into a LEAGUE.LOG; when it does not come, the
  // failure shows what each mailer and its hooks logged.
  auto logged = [&systems](const std::string& path, const std::string& text, int times = 1) {
    testing::AssertionResult found = WaitForFileText(path, text, times);
    if (!found)
      for (const System& s : systems) found << "\n--- " << s.mailer->dir() << ":\n" << s.mailer->Log();
    return found;
  };
  System& hub = systems[0];
  System& beta = systems[1];
  System& gamma = systems[2];
  const std::string hub_log = hub.game.PathOf("LEAGUE.LOG");
  const std::string hub_address = kSystems[0].address;
  ASSERT_TRUE(hub.mailer->StartServer()) << hub.mailer->Log();

  // 1. A caller on every system posts a score.
  std::vector<Entry> entries;
  for (size_t i = 0; i < systems.size(); ++i) {
    SCOPED_TRACE(kSystems[i].bbs);
    ASSERT_NO_FATAL_FAILURE(
        PlayAndPost(systems[i].game, kMarch, kSystems[i].bet_raises, kSystems[i].posts_from_scores_menu));
    std::vector<Entry> players = EntriesOf(systems[i].game, kSystems[i].bbs);
    entries.insert(entries.end(), players.begin(), players.end());
  }
  ASSERT_EQ(entries.size(), 3u);

  // 2. The members send and call the hub; the second file completes the
  // round, and the hub runs the league.
  for (System* member : {&beta, &gamma}) {
    ASSERT_NO_FATAL_FAILURE(Send(*member));
    ASSERT_TRUE(member->mailer->Poll(hub_address));
  }
  ASSERT_TRUE(logged(hub_log, "The league's files queued for node 3"));
  EXPECT_THAT(hub.game.ReadFile("LEAGUE.LOG"),
              testing::AllOf(HasSubstr("QD-2.DAT from 21:1/102@league taken (1 record)."),
                             HasSubstr("QD-3.DAT from 21:1/103@league taken (1 record)."),
                             HasSubstr("Every member's node score file is in: the league run starts.")));
  ASSERT_NO_FATAL_FAILURE(ExpectMaster(hub.game.ReadFile("MASTER.QD"), entries));

  // 3. The members call again and take the league's files.
  for (System* member : {&beta, &gamma}) {
    ASSERT_TRUE(member->mailer->Poll(hub_address));
    ASSERT_TRUE(logged(member->game.PathOf("LEAGUE.LOG"), "MASTER.QD from 21:1/101@league taken"));
    for (const char* name : {"MASTER.QD", "TIMESTMP.DAT", "WHOSWHO.DAT"})
      EXPECT_EQ(member->game.ReadFile(name), hub.game.ReadFile(name)) << name;
    ASSERT_NO_FATAL_FAILURE(ExpectStandings(member->game, entries));
  }

  // 4. Files that must stay out: Gamma's node score file sent by Beta (a
  // forgery in Beta's protected session), one from a system without a
  // password, and one of Gamma's cut short.
  const std::string master = hub.game.ReadFile("MASTER.QD");
  const std::string gamma_scores = gamma.game.ReadFile("QD-3.DAT");
  {
    LeagueScoreRecord forged = Records(gamma_scores).front();
    forged.score = MoneyFromUnits(999999);
    QueueByHand(*beta.mailer, "00010065", "QD-3.DAT", EncodeLeagueScore(forged));
    ASSERT_TRUE(beta.mailer->Poll(hub_address));
    ASSERT_TRUE(logged(hub_log, "QD-3.DAT from 21:1/102@league refused: LEAGUE.QD gives node 3 the "
                                "address 21:1/103"));
  }
  {
    GameDir stranger_dir;
    Mailer stranger(stranger_dir, {.address = "21:1/199",
                                   .port = FreePort(),
                                   .links = {{hub_address, "127.0.0.1:" + std::to_string(hub_port), ""}}});
    QueueByHand(stranger, "00010065", "QD-3.DAT", gamma_scores);
    ASSERT_TRUE(stranger.Poll(hub_address));
    ASSERT_TRUE(logged(hub_log, "QD-3.DAT from 21:1/199@league refused: it came in a session without "
                                "the session password"));
  }
  QueueByHand(*gamma.mailer, "00010065", "QD-3.DAT", gamma_scores.substr(0, gamma_scores.size() - 10));
  ASSERT_TRUE(gamma.mailer->Poll(hub_address));
  ASSERT_TRUE(logged(hub_log, "QD-3.DAT.1 from 21:1/103@league refused: 74 bytes is not a whole number of "
                              "84-byte records"));
  EXPECT_EQ(hub.game.ReadFile("QD-3.DAT"), gamma_scores);
  EXPECT_EQ(hub.game.ReadFile("MASTER.QD"), master);
  EXPECT_TRUE(fs::exists(hub.mailer->insecure_inbound() + "/QD-3.DAT"));
  EXPECT_TRUE(fs::exists(hub.mailer->inbound() + "/QD-3.DAT"));
  EXPECT_TRUE(fs::exists(hub.mailer->inbound() + "/QD-3.DAT.1"));

  // 5. A round with Gamma's mailer down: new players on Beta and Gamma;
  // Gamma queues its file twice (one copy waits), Beta's arrives; the
  // hub's schedule runs the league (twice: the results wait for Gamma
  // once, not twice).
  const std::array<const char*, 2> newcomers = {"Kim Newcomer", "Lee Latecomer"};
  for (size_t m = 0; m < 2; ++m) {
    System& member = systems[m + 1];
    member.game.WriteLines("DOOR.SYS", DoorSys({.name = newcomers[m]}));
    ASSERT_NO_FATAL_FAILURE(PlayAndPost(member.game, kMarch, 1, false));
    entries.push_back(EntriesOf(member.game, kSystems[m + 1].bbs).back());
  }
  const Entry lee = entries.back();
  entries.pop_back();  // Gamma's newcomer reaches the league in the next round
  ASSERT_NO_FATAL_FAILURE(Send(gamma));
  ASSERT_NO_FATAL_FAILURE(Send(gamma));
  EXPECT_EQ(FlowLines(gamma.mailer->outbound() + "/00010065.flo").size(), 1u);
  EXPECT_EQ(gamma.game.ReadFile("binkd/out/quorrel-draw/00010065/QD-3.DAT"), gamma.game.ReadFile("QD-3.DAT"));
  ASSERT_NO_FATAL_FAILURE(Send(beta));
  ASSERT_TRUE(beta.mailer->Poll(hub_address));
  ASSERT_TRUE(logged(hub_log, "QD-2.DAT from 21:1/102@league taken (2 records)."));
  EXPECT_EQ(Count(hub.game.ReadFile("LEAGUE.LOG"), "the league run starts"), 1);
  for (int run = 0; run < 2; ++run)
    EXPECT_EQ(RunGame(hub.game, {"IBBS", "OUTBOUND=" + hub.mailer->outbound()}), 0);
  ASSERT_NO_FATAL_FAILURE(ExpectMaster(hub.game.ReadFile("MASTER.QD"), entries));
  EXPECT_EQ(FlowLines(hub.mailer->outbound() + "/00010067.hlo").size(), 3u);
  ASSERT_TRUE(beta.mailer->Poll(hub_address));
  ASSERT_TRUE(logged(beta.game.PathOf("LEAGUE.LOG"), "MASTER.QD from 21:1/101@league taken (4 records)"));

  // 6. Gamma's mailer is back: its waiting file arrives; Beta's schedule
  // sends the file the hub merged already, which completes the round. Both
  // take the results: every player once, the newcomers included.
  ASSERT_TRUE(gamma.mailer->Poll(hub_address));
  ASSERT_TRUE(logged(hub_log, "QD-3.DAT from 21:1/103@league taken (2 records)."));
  ASSERT_NO_FATAL_FAILURE(Send(beta));
  ASSERT_TRUE(beta.mailer->Poll(hub_address));
  ASSERT_TRUE(logged(hub_log, "QD-2.DAT is the file the last league run merged: nothing new in it."));
  entries.push_back(lee);
  ASSERT_TRUE(logged(hub_log, "The league's files queued for node 3", 4));
  EXPECT_EQ(Count(hub.game.ReadFile("LEAGUE.LOG"), "the league run starts"), 2);
  for (System* member : {&beta, &gamma}) {
    ASSERT_TRUE(member->mailer->Poll(hub_address));
    ASSERT_TRUE(logged(member->game.PathOf("LEAGUE.LOG"), "MASTER.QD from 21:1/101@league taken (5 records)"));
    EXPECT_EQ(member->game.ReadFile("MASTER.QD"), hub.game.ReadFile("MASTER.QD"));
  }
  ASSERT_NO_FATAL_FAILURE(ExpectMaster(hub.game.ReadFile("MASTER.QD"), entries));
  ASSERT_NO_FATAL_FAILURE(ExpectStandings(gamma.game, entries));
}

}  // namespace
}  // namespace qd::test
