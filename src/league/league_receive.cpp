#include "league/league_receive.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/errors.h"
#include "common/file_names.h"
#include "common/file_system.h"
#include "common/files.h"
#include "common/text.h"
#include "league/league_carry.h"
#include "league/league_records.h"
#include "league/league_round.h"

namespace qd {
namespace {

namespace fs = std::filesystem;

// A file the league carries, as named in the game directory.
struct CarriedFile {
  std::string name;  // "QD-3.DAT", "MASTER.QD", ...
  int node = 0;      // the node of a node score file; 0 for the hub's files
};

// The league file a received name stands for. The mailer adds ".1", ".2"
// ... to a name already in its inbound.
std::optional<CarriedFile> CarriedFileOf(const std::string& received) {
  std::string name = Upper(received);
  std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot + 1 < name.size() &&
      name.find_first_not_of("0123456789", dot + 1) == std::string::npos && name.find('.') < dot)
    name.resize(dot);
  for (const char* hub_file : {kMasterFile, kTimeStampFile, kWhosWhoFile})
    if (name == hub_file) return CarriedFile{name, 0};
  for (int node = 1; node <= kMaxLeagueMembers; ++node)
    if (name == NodeScoreFileName(node)) return CarriedFile{name, node};
  return std::nullopt;
}

// "MM-DD-YYYY HH:MM:SS" and CR LF, as the league run stamps it.
constexpr std::int64_t kTimeStampLength = 21;

bool IsTimeStamp(const std::string& bytes) {
  if (static_cast<std::int64_t>(bytes.size()) != kTimeStampLength || bytes.compare(19, 2, "\r\n") != 0) return false;
  const std::string form = "00-00-0000 00:00:00";
  for (std::size_t i = 0; i < form.size(); ++i)
    if (form[i] == '0' ? !(bytes[i] >= '0' && bytes[i] <= '9') : bytes[i] != form[i]) return false;
  auto at = [&](std::size_t i) { return (bytes[i] - '0') * 10 + (bytes[i + 1] - '0'); };
  return at(0) >= 1 && at(0) <= 12 && at(3) >= 1 && at(3) <= 31 && at(11) < 24 && at(14) < 60 && at(17) < 60;
}

// The most records a month's file of one system holds: as many players as
// a 16-bit record number counts.
constexpr std::int64_t kMonthRecords = 65535;

std::int64_t RecordLength(const CarriedFile& file) {
  return static_cast<std::int64_t>(file.name == kWhosWhoFile ? kWhosWhoRecordLength : kLeagueScoreRecordLength);
}

// The largest record file of each kind taken: a node score file holds a
// month of one system's players, the master score file a month of every
// member's, the member list no more records than a month's.
std::int64_t SizeLimit(const CarriedFile& file) {
  const std::int64_t month = kMonthRecords * RecordLength(file);
  return file.name == kMasterFile ? kMaxLeagueMembers * month : month;
}

// Why a file of `size` bytes is not a whole file of its kind; empty when it
// is. `head` holds the bytes of a time stamp file (the others are judged by
// their size).
std::string WholeFileProblem(const CarriedFile& file, std::int64_t size, const std::string& head) {
  if (file.name == kTimeStampFile)
    return size == kTimeStampLength && IsTimeStamp(head) ? "" : "it is not one line \"MM-DD-YYYY HH:MM:SS\"";
  if (size > SizeLimit(file))
    return std::to_string(size) + " bytes is more than the " + std::to_string(SizeLimit(file)) + " bytes a " +
           file.name + " can hold (" + RecordsText(SizeLimit(file) / RecordLength(file)) + ")";
  if (size % RecordLength(file) != 0)
    return std::to_string(size) + " bytes is not a whole number of " + std::to_string(RecordLength(file)) +
           "-byte records";
  if (file.node != 0 && size == 0) return "it holds no record";
  return "";
}

// One arrival and what is known about it so far.
class Arrival {
 public:
  explicit Arrival(const LeagueWords& words) : words_(words) {
    for (const std::string& w : words.from)
      if (std::optional<FtnAddress> a = ParseFtnAddress(w)) from_.push_back(*a);
  }

  // Each check returns false after it has refused the file.
  bool Named();
  bool FromTheRightSystem();
  bool Whole();
  // Replaces the game directory's file; false when it could not.
  bool Take();
  bool IsNodeFile() const { return file_.node != 0; }
  int SenderNode() const { return IsNodeFile() ? file_.node : kHubNode; }
  // Notes the node score file in the hub's round; runs the league when it
  // completes the round. Returns the exit status.
  int CountForTheRound();

 private:
  // Notes why the file stays in the inbound; returns false.
  bool Refuse(const std::string& why);
  // Why the session does not prove `sender` sent the file; empty when it does.
  std::string SessionProblem(int sender_node) const;

  const LeagueWords& words_;
  std::vector<FtnAddress> from_;
  CarriedLeague league_;
  CarriedFile file_;
  // The file in the inbound, open from Whole() on; its size then, which is
  // what is taken; its fingerprint once taken.
  std::optional<OpenFile> arrived_;
  std::int64_t size_ = 0;
  std::string fingerprint_;
};

bool Arrival::Refuse(const std::string& why) {
  std::string from;
  for (const std::string& w : words_.from) from += (from.empty() ? "" : " ") + w;
  LeagueNote(fs::path(words_.file).filename().string() + " from " + (from.empty() ? "an unknown system" : from) +
             " refused: " + why + ". Left in " + words_.file + ".");
  return false;
}

bool Arrival::Named() {
  std::optional<CarriedFile> file = CarriedFileOf(fs::path(words_.file).filename().string());
  if (!file) return Refuse("it is not a file the league carries");
  file_ = *file;
  league_ = ReadCarriedLeague();
  if (league_.this_node == 0) return Refuse("this system's BBS name is in no group of LEAGUE.QD");
  const bool hub = league_.this_node == kHubNode;
  if (file_.node != 0 && !hub) return Refuse("only the league's hub (group 1) takes node score files");
  if (file_.node == 0 && hub) return Refuse("the hub makes the league's files itself");
  if (file_.node == kHubNode) return Refuse("the hub's own node score file never comes from outside");
  return true;
}

std::string Arrival::SessionProblem(int sender) const {
  // The mailer's word on the session, then where it stored the file.
  if (words_.secure != true) return "it came in a session without the session password";
  if (words_.inbound.empty())
    return "no INBOUND=<dir> (or QD_INBOUND) names the mailer's inbound of password-protected sessions";
  std::error_code ec;
  if (!fs::equivalent(fs::path(words_.file).parent_path(), words_.inbound, ec))
    return "it is not in the inbound of password-protected sessions (INBOUND=" + words_.inbound + ")";
  std::optional<FtnAddress> expected = league_.Address(sender);
  const std::string who = sender == kHubNode ? "the hub" : "node " + std::to_string(sender);
  if (!expected) return "line 6 of group " + std::to_string(sender) + " of LEAGUE.QD holds no address for " + who;
  bool presented = false;
  for (const FtnAddress& a : from_) presented = presented || SameSystem(a, *expected);
  if (!presented) return "LEAGUE.QD gives " + who + " the address " + FormatFtnAddress(*expected);
  for (int other = 1; other <= league_.Members(); ++other) {
    std::optional<FtnAddress> address = league_.Address(other);
    if (other == sender || !address) continue;
    for (const FtnAddress& a : from_)
      if (SameSystem(a, *address))
        return "the session also presented " + FormatFtnAddress(a) + ", the address of node " + std::to_string(other) +
               ", and one session speaks for one league system only";
  }
  return "";
}

bool Arrival::FromTheRightSystem() {
  std::string problem = SessionProblem(SenderNode());
  return problem.empty() || Refuse(problem);
}

bool Arrival::Whole() {
  // Opened as the mailer stored it: a link planted in the inbound is not
  // followed and a FIFO is not waited for. The file is judged by its size
  // before a byte of it is read.
  std::string head;
  try {
    arrived_.emplace(words_.file, OpenFile::kReadArrived, Share::kNone);
    size_ = arrived_->Size();
    if (file_.name == kTimeStampFile && size_ == kTimeStampLength)
      head = arrived_->ReadAt(0, static_cast<std::size_t>(size_));
  } catch (const RunTimeError& e) {
    return Refuse(std::string("it cannot be taken (") + e.what() + ")");
  }
  std::string problem = WholeFileProblem(file_, size_, head);
  return problem.empty() || Refuse(problem);
}

bool Arrival::Take() {
  // Copied a block at a time: however large the file, the hook holds one
  // block of it.
  try {
    Fingerprinter fingerprint;
    ReplaceFileInBlocks(file_.name, [&](OpenFile& copy) {
      AppendInBlocks(*arrived_, size_, copy, [&](std::string_view block) { fingerprint.Add(block); });
    });
    fingerprint_ = fingerprint.Text();
  } catch (const RunTimeError& e) {
    LeagueNote(file_.name + " could not be written into the game directory (" + e.what() + "); the file stays in " +
               words_.file + ".");
    return false;
  }
  const int remove_error = TheFileSystem().Delete(words_.file) == 0 || errno == ENOENT ? 0 : errno;
  // The sender by the address it presented (the session may have others).
  FtnAddress sender = *league_.Address(SenderNode());
  for (const FtnAddress& a : from_)
    if (SameSystem(a, sender)) sender = a;
  std::string note = file_.name + " from " + FormatFtnAddress(sender) + " taken";
  if (file_.name != kTimeStampFile) note += " (" + RecordsText(size_ / RecordLength(file_)) + ")";
  if (remove_error != 0)
    note += std::string("; it could not be removed from the inbound: ") + std::strerror(remove_error);
  LeagueNote(note + ".");
  return true;
}

int Arrival::CountForTheRound() {
  RoundLedger ledger;
  RoundEntry& entry = ledger.entries()[file_.node];
  if (entry.merged == fingerprint_)
    LeagueNote(file_.name + " is the file the last league run merged: nothing new in it.");
  entry.arrived = true;
  ledger.Save();
  if (!RoundComplete(league_, ledger)) return 0;
  LeagueNote("Every member's node score file is in: the league run starts.");
  return RunLeagueRound(league_, ledger, words_.outbound);
}

}  // namespace

int ReceiveLeagueFile(const LeagueWords& words) {
  if (words.file.empty()) {
    LeagueNote("IBBS RECEIVE: no FILE=<path> given (binkd's *F).");
    return 1;
  }
  Arrival arrival(words);
  if (!arrival.Named() || !arrival.FromTheRightSystem() || !arrival.Whole()) return 1;
  if (!arrival.Take()) return 1;
  if (!arrival.IsNodeFile()) return 0;
  try {
    return arrival.CountForTheRound();
  } catch (const CarryError& e) {
    LeagueNote(std::string("The round could not be counted: ") + e.what());
    return 1;
  }
}

}  // namespace qd
