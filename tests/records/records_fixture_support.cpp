/*
 * Helpers shared by the record tests: PrintTo gives gtest readable records, the builders and
 * whole-file readers and writers go through the real encode and decode functions, SentText strips
 * ANSI CSI sequences from what a fake line was sent, and RunInProcesses forks children that a pipe
 * releases together. RecordsTest turns the league off and resets the record hooks when each test
 * starts, and resets the hooks again when it ends, so one test's hooks never leak into the next.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>

#include "common/files.h"
#include "door/screen_file.h"
#include "records/champion_file.h"
#include "records/day_check.h"
#include "records/player_file.h"
#include "records/record_hooks.h"
#include "records/visit_state.h"
#include "records_fixture.h"

namespace qd {

void PrintTo(const PlayerRecord& r, std::ostream* os) {
  *os << "{\"" << r.name << "\" score " << r.score << " days " << r.days_played << " wins " << r.wins << " lost "
      << r.hands_lost << " folded " << r.hands_folded << " left " << r.hands_left << " played " << r.hands_played
      << " extra " << r.extra_days_used << " last " << r.last_played << " map " << r.day_map << "}";
}

void PrintTo(const ChampionRecord& r, std::ostream* os) {
  *os << "{last month \"" << r.last_month_name << "\" " << r.last_month_score << " month " << r.month_date
      << " created " << r.creation_day_number << " all time \"" << r.all_time_name << "\" " << r.all_time_score
      << " last day " << r.last_day_seen << "}";
}

}  // namespace qd

namespace qd::test {

// resize both pads short names and cuts long ones to kPlayerNameWidth; fields not set stay at
// their defaults.
PlayerRecord Player(const std::string& name, std::int64_t units, const std::string& day_map) {
  PlayerRecord r;
  r.name = name;
  r.name.resize(kPlayerNameWidth, ' ');
  r.score = MoneyFromUnits(units);
  r.days_played = 1;
  r.last_played = "03-01-2026";
  r.day_map = day_map;
  return r;
}

void WritePlayers(const std::string& file, const std::vector<PlayerRecord>& players) {
  std::string bytes;
  for (const PlayerRecord& p : players) bytes += EncodePlayerRecord(p);
  WriteFileBytes(file, bytes);
}

// Only whole records are decoded; a trailing piece shorter than kPlayerRecordLength is dropped.
std::vector<PlayerRecord> ReadPlayerFile(const std::string& file) {
  std::string bytes = FileBytes(file);
  std::vector<PlayerRecord> out;
  for (std::size_t at = 0; at + kPlayerRecordLength <= bytes.size(); at += kPlayerRecordLength)
    out.push_back(DecodePlayerRecord(std::string_view(bytes).substr(at, kPlayerRecordLength)));
  return out;
}

std::string FileBytes(const std::string& file) { return ReadWholeFile(file, Share::kNone); }

void WriteFileBytes(const std::string& file, const std::string& bytes) {
  OpenFile f(file, OpenFile::kReadWrite, Share::kNone);
  // Truncating first keeps a shorter new content from leaving the old file's tail behind.
  f.Truncate(0);
  f.WriteAt(0, bytes);
}

void WriteChampion(const ChampionRecord& record) { WriteFileBytes(kChampionFile, EncodeChampionRecord(record)); }

ChampionRecord ReadChampion() { return DecodeChampionRecord(FileBytes(kChampionFile)); }

// "\x1b[1;33mHi" becomes "Hi": i jumps past ESC and '[', skips "1;33" to the letter 'm', and the
// loop's ++i steps over it; an ESC not followed by '[' is kept.
std::string SentText(const FakeLine& line) {
  std::string out;
  const std::string& sent = line.drawn;
  for (std::size_t i = 0; i < sent.size(); ++i) {
    if (sent[i] == '\x1b' && i + 1 < sent.size() && sent[i + 1] == '[') {
      i += 2;
      while (i < sent.size() && !std::isalpha(static_cast<unsigned char>(sent[i]))) ++i;
    } else {
      out += sent[i];
    }
  }
  return out;
}

void WriteStandInScreens() {
  // Sixty identical screens are written as the library file the code loads.
  WriteFileBytes("QUORR-DR.SLB", EncodeScreenLibrary(std::vector<LibraryScreen>(60, LibraryScreen{"stand-in", ""})));
}

// An empty vector means the pipe could not be made and nothing was forked.
std::vector<int> RunInProcesses(int count, const std::function<void(int)>& body) {
  int gate[2];
  if (pipe(gate) != 0) return {};
  std::vector<pid_t> children;
  for (int i = 0; i < count; ++i) {
    pid_t pid = fork();
    if (pid == 0) {
      // The child must drop its own write end, or its read would never see end of file.
      close(gate[1]);
      char c;
      // Every child waits at the gate until all are forked.
      int status = read(gate[0], &c, 1) == 0 ? 0 : 1;
      if (status == 0) {
        try {
          body(i);
        } catch (...) {
          // Status 1 means the gate read returned data or an error, 2 means body threw.
          status = 2;
        }
      }
      _exit(status);
    }
    children.push_back(pid);
  }
  close(gate[0]);
  // The parent's write ends were the last open ones, so every waiting read now returns 0.
  close(gate[1]);  // opens the gate: every read returns end of file
  std::vector<int> statuses;
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal reports 128 plus the signal number, as shells do.
    statuses.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }
  return statuses;
}

RecordsTest::RecordsTest() {
  // Each test starts with the league off and default hooks, whatever the last test set.
  SetLeagueActive(false);
  TheRecordHooks() = RecordHooks{};
}

RecordsTest::~RecordsTest() { TheRecordHooks() = RecordHooks{}; }

}  // namespace qd::test
