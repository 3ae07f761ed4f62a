// Carrying the league's files over the mailer: addresses, the command's
// words, the outbound, sending, and what an arrival hook takes or refuses.
#include "league/league_carry.h"

#include <gmock/gmock.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "door/command_line.h"
#include "door/config.h"
#include "harness/faulty_file_system.h"
#include "league/ftn_address.h"
#include "league/league_fixture.h"
#include "league/league_receive.h"
#include "league/league_round.h"
#include "league/league_send.h"
#include "league/league_words.h"
#include "league/outbound.h"

namespace qd::test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// The table reads with these results: "21:1/102.0@League" formats as "21:1/102@league", dropping
// the zero point and lower-casing the domain. Zone 0, a node above 32767, a trailing space, an
// empty or spaced domain, and a missing node all give no address.
TEST(FtnAddress, ReadsOnlyWholeAddresses) {
  struct Case {
    const char* text;
    const char* formatted;  // nullptr: no address
  } cases[] = {
      {"21:1/102", "21:1/102"},
      {"21:1/102.0@League", "21:1/102@league"},
      {"2:5020/1042.7", "2:5020/1042.7"},
      {"0:1/2", nullptr},          // zone 0
      {"21:1/102 ", nullptr},      // trailing space
      {"21:1", nullptr},
      {"21:1/40000", nullptr},     // beyond 32767
      {"21:1/102@", nullptr},
      {"21:1/102@le ague", nullptr},
      {"telnet", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    std::optional<FtnAddress> a = ParseFtnAddress(c.text);
    if (!c.formatted) {
      EXPECT_FALSE(a) << c.text;
      continue;
    }
    ASSERT_TRUE(a) << c.text;
    EXPECT_EQ(FormatFtnAddress(*a), c.formatted);
  }
}

// Two addresses name the same system when zone, net, node and point agree, and their domains match
// without regard to case. A domain given on only one side does not count against them.
TEST(FtnAddress, SameSystemAndOutboundNames) {
  auto a = [](const char* t) { return *ParseFtnAddress(t); };
  EXPECT_TRUE(SameSystem(a("21:1/102"), a("21:1/102@league")));  // a domain on one side only
  EXPECT_TRUE(SameSystem(a("21:1/102.0@LEAGUE"), a("21:1/102@league")));
  EXPECT_FALSE(SameSystem(a("21:1/102@league"), a("21:1/102@fidonet")));
  EXPECT_FALSE(SameSystem(a("21:1/102"), a("21:1/102.1")));
  EXPECT_FALSE(SameSystem(a("21:1/102"), a("22:1/102")));
  // Outbound names are the net then the node, each as four lower-case hex digits, and the zone is
  // left out. For 21:1/102 that is 0001 followed by 0066. For 2:5020/1042 it is 139c followed by
  // 0412.
  EXPECT_EQ(OutboundBaseName(a("21:1/102")), "00010066");
  EXPECT_EQ(OutboundBaseName(a("2:5020/1042")), "139c0412");
}

// The words the command line gives the league: those after "IBBS".
std::vector<std::string> IbbsWords(const std::string& command_line) {
  // The command line is split on whitespace, as the door's own argument list would be, before the
  // words after "IBBS" are taken from it.
  std::vector<std::string> words;
  std::istringstream in(command_line);
  for (std::string word; in >> word;) words.push_back(word);
  return ParseCommandLine(words).Rest("IBBS");
}

TEST(LeagueWords, ReadTheWordsAfterIbbs) {
  // The environment is cleared first, so that defaults for the outbound and inbound cannot leak in
  // from outside and change the parsed words.
  unsetenv("QD_OUTBOUND");
  unsetenv("QD_INBOUND");
  LeagueWords run = ParseLeagueWords(IbbsWords("IBBS"));
  EXPECT_EQ(run.action, LeagueAction::kRun);
  EXPECT_EQ(run.error, "");

  // Keywords such as "ibbs", "send" and "OUTBOUND=" match in any case, while the values given
  // after "=" keep their case.
  LeagueWords send = ParseLeagueWords(IbbsWords("ibbs send OUTBOUND=/Var/Spool/Out"));
  EXPECT_EQ(send.action, LeagueAction::kSend);
  EXPECT_EQ(send.outbound, "/Var/Spool/Out");  // paths keep their case

  // binkd's *A* gives one word per address.
  LeagueWords hook = ParseLeagueWords(IbbsWords(
      "-IBBS /Receive inbound=/in/Secure FILE=/in/Secure/QD-2.DAT SECURE=1 FROM=21:1/102@league 21:1/904@league"));
  // A leading "-" on IBBS and a leading "/" on Receive are still understood, so this line gives
  // the receive action.
  EXPECT_EQ(hook.action, LeagueAction::kReceive);
  EXPECT_EQ(hook.inbound, "/in/Secure");
  EXPECT_EQ(hook.file, "/in/Secure/QD-2.DAT");
  EXPECT_EQ(hook.secure, true);
  EXPECT_THAT(hook.from, testing::ElementsAre("21:1/102@league", "21:1/904@league"));
  EXPECT_EQ(ParseLeagueWords(IbbsWords("IBBS RECEIVE SECURE=0")).secure, false);

  // An unknown word does not choose an action: the word itself comes back as the error. This holds
  // when it follows FROM= too.
  EXPECT_EQ(ParseLeagueWords(IbbsWords("IBBS SENDX")).error, "SENDX");
  EXPECT_EQ(ParseLeagueWords(IbbsWords("IBBS FROM=21:1/2 LOCAL")).error, "LOCAL");
  // Without an IBBS word there are no league words, so "LOCAL SEND" gives nothing.
  EXPECT_TRUE(IbbsWords("LOCAL SEND").empty());

  // With no OUTBOUND= word the outbound comes from QD_OUTBOUND, and a given word wins over it. The
  // variable is unset afterwards so it cannot reach later tests.
  setenv("QD_OUTBOUND", "/from/the/environment", 1);
  EXPECT_EQ(ParseLeagueWords({"SEND"}).outbound, "/from/the/environment");
  EXPECT_EQ(ParseLeagueWords({"SEND", "OUTBOUND=/given"}).outbound, "/given");
  unsetenv("QD_OUTBOUND");
}

// A scratch game directory in a league of three systems with addresses
// (Alpha the hub, Beta, Gamma), and the mailer's directories beside it.
class LeagueCarryTest : public LeagueTest {
 protected:
  LeagueCarryTest() {
    Write("LEAGUE.QD", CrLf({"#1", "Alpha", "s", "p", "t", "21:1/101", "#2", "Beta", "s", "p", "t", "21:1/102", "#3",
                             "Gamma", "s", "p", "t", "21:1/103"}));
    for (const char* d : {"out", "in", "insecure"}) fs::create_directory(d);
    // Every test starts as Alpha, the hub. BeSystem changes the BBS name in the door
    // configuration, and that name decides which node this run is.
    BeSystem("Alpha");
  }
  static void BeSystem(const std::string& bbs) { TheDoorConfig().bbs_name = bbs; }

  // The hook for a file arriving in `dir` from `from`.
  int Arrive(const std::string& name, const std::string& bytes, const std::string& from, bool secure = true,
             const std::string& dir = "in", const std::string& outbound = "") {
    Write(dir + "/" + name, bytes);
    LeagueWords words;
    words.action = LeagueAction::kReceive;
    // The file's path follows `dir`, but the inbound is always "in". A file dropped in "insecure"
    // is therefore outside the protected inbound, and the hook must see that.
    words.file = (fs::current_path() / dir / name).string();
    words.inbound = (fs::current_path() / "in").string();
    words.secure = secure;
    words.outbound = outbound;
    // Each whitespace-separated word of `from` becomes one presented address, so an empty `from`
    // presents none.
    for (std::istringstream in(from); in >> last_from_;) words.from.push_back(last_from_);
    return ReceiveLeagueFile(words);
  }
  static std::string LastLogLine() {
    std::vector<std::string> lines = SplitLines(Read("LEAGUE.LOG"));
    return lines.empty() ? "" : lines.back();
  }

  std::string last_from_;
};

// The hook returns 0 when it takes a file and 1 when it refuses one. A taken file is stored as
// QD-2.DAT in the game directory and removed from the inbound. A refused file stays in the
// inbound, and the log line gives the reason.
TEST_F(LeagueCarryTest, TheHubTakesANodeFileOnlyFromItsMemberInAProtectedSession) {
  const std::string beta = Encode({Score("BETA", "Bo", 300)});
  struct Case {
    const char* name;
    std::string bytes;
    const char* from;
    bool secure;
    const char* dir;
    const char* why;  // nullptr: taken
  } cases[] = {
      {"QD-2.DAT", beta, "21:1/102@league", true, "in", nullptr},
      {"qd-2.dat.3", beta, "21:1/102@league", true, "in", nullptr},  // renamed by the mailer
      {"QD-2.DAT", beta, "21:1/102@league", false, "insecure", "it came in a session without the session password"},
      {"QD-2.DAT", beta, "21:1/102@league", true, "insecure", "it is not in the inbound of password-protected sessions"},
      {"QD-2.DAT", beta, "21:1/103@league", true, "in", "LEAGUE.QD gives node 2 the address 21:1/102"},
      {"QD-2.DAT", beta, "", true, "in", "LEAGUE.QD gives node 2 the address 21:1/102"},
      {"QD-2.DAT", beta, "21:1/102@league 21:1/103@league", true, "in",
       "the session also presented 21:1/103@league, the address of node 3"},
      {"QD-2.DAT", beta.substr(0, 80), "21:1/102@league", true, "in",
       "80 bytes is not a whole number of 84-byte records"},
      {"QD-2.DAT", "", "21:1/102@league", true, "in", "it holds no record"},
      {"QD-1.DAT", beta, "21:1/101@league", true, "in", "the hub's own node score file never comes from outside"},
      {"QD-4.DAT", beta, "21:1/104@league", true, "in", "line 6 of group 4 of LEAGUE.QD holds no address"},
      {"MASTER.QD", beta, "21:1/102@league", true, "in", "the hub makes the league's files itself"},
      {"NOTES.TXT", beta, "21:1/102@league", true, "in", "it is not a file the league carries"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " from " + c.from);
    // The result of the previous case is removed, so a refusal cannot pass by leaving an earlier
    // copy in place.
    fs::remove("QD-2.DAT");
    const int status = Arrive(c.name, c.bytes, c.from, c.secure, c.dir);
    const std::string arrived = std::string(c.dir) + "/" + c.name;
    if (!c.why) {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(Read("QD-2.DAT"), beta);
      EXPECT_FALSE(Exists(arrived));
      EXPECT_THAT(LastLogLine(), HasSubstr("QD-2.DAT from 21:1/102@league taken (1 record)."));
      continue;
    }
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(Exists("QD-2.DAT"));
    EXPECT_TRUE(Exists(arrived));  // left in the inbound
    EXPECT_THAT(LastLogLine(), testing::AllOf(HasSubstr(std::string(c.name) + " from "), HasSubstr(" refused: "),
                                              HasSubstr(c.why), HasSubstr("Left in ")));
    // The refused file is cleared out of the inbound, so the next case starts with only its own
    // arrival there.
    fs::remove(arrived);
  }
}

// Beta, a member, takes MASTER.QD, WHOSWHO.DAT and TIMESTMP.DAT only from the hub's address. A
// file that is whole is stored byte for byte, under its upper-case name.
TEST_F(LeagueCarryTest, AMemberTakesWholeLeagueFilesOnlyFromTheHub) {
  BeSystem("Beta");
  struct Case {
    const char* name;
    std::string bytes;
    const char* from;
    const char* why;  // nullptr: taken
  } cases[] = {
      {"MASTER.QD", Encode({Score("BETA", "Bo", 300), Score("GAMMA", "Gil", 9)}), "21:1/101@league", nullptr},
      {"Master.QD", "", "21:1/101@league", nullptr},  // an empty league table is whole
      {"MASTER.QD", std::string(85, 'x'), "21:1/101@league", "85 bytes is not a whole number of 84-byte records"},
      {"MASTER.QD", Encode({Score("BETA", "Bo", 1)}), "21:1/103@league", "LEAGUE.QD gives the hub the address"},
      {"WHOSWHO.DAT", std::string(124 * 3, ' '), "21:1/101@league", nullptr},
      {"WHOSWHO.DAT", std::string(124 * 3 + 1, ' '), "21:1/101@league", "not a whole number of 124-byte records"},
      {"TIMESTMP.DAT", "03-21-2026 23:05:09\r\n", "21:1/101@league", nullptr},
      {"TIMESTMP.DAT", "03-21-2026 23:05:09\r\n\x1b[2J", "21:1/101@league", "it is not one line"},
      {"TIMESTMP.DAT", "13-21-2026 23:05:09\r\n", "21:1/101@league", "it is not one line"},
      {"TIMESTMP.DAT", "03-21-2026 24:05:09\r\n", "21:1/101@league", "it is not one line"},
      {"QD-3.DAT", Encode({Score("GAMMA", "Gil", 9)}), "21:1/101@league", "only the league's hub (group 1) takes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.bytes.size()));
    // The game directory is checked under the upper-case name, so "Master.QD" must land as
    // MASTER.QD.
    const std::string game_name = Upper(c.name);
    fs::remove(game_name);
    const int status = Arrive(c.name, c.bytes, c.from);
    if (!c.why) {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(Read(game_name), c.bytes);
      EXPECT_FALSE(Exists(std::string("in/") + c.name));
      continue;
    }
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(Exists(game_name));
    EXPECT_THAT(LastLogLine(), HasSubstr(c.why));
    fs::remove(std::string("in/") + c.name);
  }
}

// The league runs when the hub holds files from every member that has an address. After the run,
// the results are held in the outbound for each of those members.
TEST_F(LeagueCarryTest, TheRoundRunsTheLeagueWhenEveryMemberWithAnAddressHasSent) {
  // Gamma has no address (a point is none): the round waits for Beta alone.
  Write("LEAGUE.QD", CrLf({"#1", "Alpha", "s", "p", "t", "21:1/101", "#2", "Beta", "s", "p", "t", "21:1/102", "#3",
                           "Gamma", "s", "p", "t", "21:1/103.5"}));
  Write("QD-1.DAT", Encode({Score("ALPHA", "Al", 700)}));
  // The fixture's clock is in March, so this file from month 2 is not merged. Its ledger line gets
  // "-" in place of a fingerprint.
  Write("QD-3.DAT", Encode({Score("GAMMA", "Gil", 5, 2)}));  // February's: not merged, no fingerprint
  const std::string beta = Encode({Score("BETA", "Bo", 300)});
  ASSERT_EQ(Arrive("QD-2.DAT", beta, "21:1/102@league", true, "in", "out"), 0);
  EXPECT_THAT(Read("LEAGUE.LOG"), HasSubstr("the league run starts"));
  // MASTER.QD holds two records, Alpha's and Beta's. Gamma's stale record is not among them.
  EXPECT_EQ(Decode(Read("MASTER.QD")).size(), 2u);
  // After the run, every node's ledger line is set back to "waiting", carrying the fingerprint of
  // the file that was merged.
  EXPECT_THAT(SplitLines(Read("ROUND.QD")),
              testing::ElementsAre("1 waiting " + Fingerprint(Read("QD-1.DAT")), "2 waiting " + Fingerprint(beta),
                                   "3 waiting -"));
  // Beta's results wait in the outbound until Beta calls; Gamma gets none.
  EXPECT_THAT(SplitLines(Read("out/00010066.hlo")),
              testing::ElementsAre(HasSubstr("/MASTER.QD"), HasSubstr("/TIMESTMP.DAT"), HasSubstr("/WHOSWHO.DAT")));
  EXPECT_EQ(Read("out/quorrel-draw/00010066/MASTER.QD"), Read("MASTER.QD"));
  EXPECT_FALSE(Exists("out/00010067.hlo"));
  EXPECT_THAT(Read("LEAGUE.LOG"), HasSubstr("Node 3 has no address on line 6 of its group: nothing queued for it."));

  // The same file again: merged already, and a round of its own.
  const std::string before = Read("LEAGUE.LOG");
  // Sending the same file again is noted as nothing new, but it still starts a run of its own.
  ASSERT_EQ(Arrive("QD-2.DAT", beta, "21:1/102@league", true, "in", "out"), 0);
  const std::string added = Read("LEAGUE.LOG").substr(before.size());
  EXPECT_THAT(added, HasSubstr("QD-2.DAT is the file the last league run merged: nothing new in it."));
  EXPECT_THAT(added, HasSubstr("the league run starts"));
  EXPECT_EQ(Decode(Read("MASTER.QD")).size(), 2u);
  // The run queues the same three files again and replaces the copies already waiting. The list
  // does not grow past three lines.
  EXPECT_EQ(SplitLines(Read("out/00010066.hlo")).size(), 3u);  // the waiting copies replaced
}

TEST_F(LeagueCarryTest, TheRoundWaitsForEveryMemberAndALedgerLineThatCannotBeReadWaits) {
  // Node 3's line has no fingerprint and the last line is not a ledger line. Neither counts as an
  // arrival, and only the readable line is kept.
  Write("ROUND.QD", "2 arrived 84:0000000000000000\r\n3 arrived\r\nnonsense\r\n");
  ASSERT_EQ(Arrive("QD-2.DAT", Encode({Score("BETA", "Bo", 300)}), "21:1/102@league"), 0);
  // Node 2's arrival is not enough, because nodes 1 and 3 have not arrived, so no run starts and
  // no MASTER.QD appears.
  EXPECT_THAT(Read("LEAGUE.LOG"), testing::Not(HasSubstr("the league run starts")));
  EXPECT_FALSE(Exists("MASTER.QD"));
  EXPECT_THAT(SplitLines(Read("ROUND.QD")), testing::ElementsAre("2 arrived 84:0000000000000000"));
}

TEST_F(LeagueCarryTest, QueuingKeepsOneCopyOfEachFileOnItsWay) {
  const FtnAddress hub = *ParseFtnAddress("21:1/101");
  // In the .flo list a "~" line marks a file already sent, and a "^" line a file to delete once it
  // is sent. Lines the queue did not write are kept as they are.
  Write("out/00010065.flo", "~/already/sent\n^/some/other/file");  // the mailer's and another program's lines
  QueueInOutbound("out", hub, Flavour::kNormal, {{"QD-2.DAT", "first"}});
  // Queuing the same file name a second time overwrites its spooled copy. The list keeps a single
  // "^" line for it.
  QueueInOutbound("out", hub, Flavour::kNormal, {{"QD-2.DAT", "second"}});
  const std::string spooled = (fs::current_path() / "out/quorrel-draw/00010065/QD-2.DAT").string();
  EXPECT_EQ(Read("out/00010065.flo"), "~/already/sent\n^/some/other/file\n^" + spooled + "\n");
  EXPECT_EQ(Read(spooled), "second");
  // The queue makes the busy flag while it edits the list, and removes it once it is done.
  EXPECT_FALSE(Exists("out/00010065.bsy"));

  // A session with the hub holds the busy flag: the queue waits, then gives up.
  Write("out/00010065.bsy", "");
  EXPECT_THROW(QueueInOutbound("out", hub, Flavour::kNormal, {{"QD-2.DAT", "third"}}), CarryError);
  EXPECT_EQ(Read(spooled), "second");
  EXPECT_TRUE(Exists("out/00010065.bsy"));  // not ours to remove
  // An outbound directory that does not exist also ends in CarryError.
  EXPECT_THROW(QueueInOutbound("no-such-dir", hub, Flavour::kNormal, {{"QD-2.DAT", "x"}}), CarryError);
}

// The mailer's busy flag is waited for while the mailer holds it, and the
// queuing goes on once it is gone; a flag that cannot be made at all (a
// full disk) ends the queuing at once with the reason, and queues nothing.
TEST_F(LeagueCarryTest, TheBusyFlagIsWaitedForOnlyWhileTheMailerHoldsIt) {
  const FtnAddress hub = *ParseFtnAddress("21:1/101");
  const std::string spooled = (fs::current_path() / "out/quorrel-draw/00010065/QD-2.DAT").string();
  const double start = platform_.clock.Monotonic();
  {
    FaultyFileSystem disk;
    // Creating the flag fails with EEXIST, the error an existing flag gives, for a count of 3.
    // After that, creation succeeds.
    disk.FailCreate(EEXIST, 3);  // the mailer's session ends while the queuing waits
    QueueInOutbound("out", hub, Flavour::kNormal, {{"QD-2.DAT", "first"}});
  }
  const double waited = platform_.clock.Monotonic() - start;
  // The fake clock shows that the queue waited, but for less than kBusyWaitSeconds. Once the flag
  // could be made, the queuing went on.
  EXPECT_GT(waited, 0);
  EXPECT_LT(waited, kBusyWaitSeconds);
  EXPECT_EQ(Read(spooled), "first");
  EXPECT_EQ(Read("out/00010065.flo"), "^" + spooled + "\n");
  EXPECT_FALSE(Exists("out/00010065.bsy"));

  const double before = platform_.clock.Monotonic();
  {
    FaultyFileSystem disk;
    // ENOSPC is not a held flag, so the queue does not wait. The clock stays the same and nothing
    // is queued.
    disk.FailCreate(ENOSPC);
    try {
      QueueInOutbound("out", hub, Flavour::kNormal, {{"QD-2.DAT", "second"}});
      ADD_FAILURE() << "queued without a busy flag";
    } catch (const CarryError& e) {
      EXPECT_THAT(e.what(), HasSubstr("cannot make the busy flag: create "));
      EXPECT_THAT(e.what(), HasSubstr(std::strerror(ENOSPC)));
    }
  }
  EXPECT_EQ(platform_.clock.Monotonic(), before);
  EXPECT_EQ(Read(spooled), "first");
  EXPECT_EQ(Read("out/00010065.flo"), "^" + spooled + "\n");
  EXPECT_FALSE(Exists("out/00010065.bsy"));
}

// A file taken from the inbound that cannot be removed there is taken all
// the same, and the log says it stayed.
TEST_F(LeagueCarryTest, AnArrivalThatCannotBeRemovedFromTheInboundIsTakenAndNoted) {
  const std::string beta = Encode({Score("BETA", "Bo", 300)});
  int status;
  {
    FaultyFileSystem disk;
    // Deleting the file from the inbound fails with EACCES. The file must still be taken, and the
    // status must still be 0.
    disk.FailDelete(EACCES);
    status = Arrive("QD-2.DAT", beta, "21:1/102@league");
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Read("QD-2.DAT"), beta);
  EXPECT_TRUE(Exists("in/QD-2.DAT"));
  EXPECT_THAT(LastLogLine(), HasSubstr("QD-2.DAT from 21:1/102@league taken (1 record); it could not be removed from "
                                       "the inbound: Permission denied."));
}

TEST_F(LeagueCarryTest, AMemberSendsWholeRecordsOnly) {
  BeSystem("Beta");
  // Nothing posted yet: nothing to send, and that is no failure.
  EXPECT_EQ(SendNodeScores("out"), 0);
  EXPECT_FALSE(Exists("out/00010065.flo"));
  const std::string scores = Encode({Score("BETA", "Bo", 300), Score("BETA", "Bea", 20)});
  // A tail shorter than one record is cut off, so only the two whole records are queued for the
  // hub.
  Write("QD-2.DAT", scores + "half a rec");  // a post cut short
  EXPECT_EQ(SendNodeScores("out"), 0);
  EXPECT_EQ(Read("out/quorrel-draw/00010065/QD-2.DAT"), scores);
  EXPECT_THAT(LastLogLine(), HasSubstr("QD-2.DAT (2 records) queued for the hub 21:1/101."));
  // The hub sends nothing; a system outside the league cannot.
  BeSystem("Alpha");
  // The hub has no hub to send to, and a BBS named in no group has no node. Both cases return 1.
  EXPECT_EQ(SendNodeScores("out"), 1);
  BeSystem("Delta");
  EXPECT_EQ(SendNodeScores("out"), 1);
  EXPECT_THAT(LastLogLine(), HasSubstr("is in no group of LEAGUE.QD"));
}

}  // namespace
}  // namespace qd::test
