// Helpers for the scores and menu tests: a scratch game directory with the
// shipped screens, the fake platform with a caller on the line, a clock that
// stops the run when a wait has nothing left to read, and builders for
// player and champion files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/money.h"
#include "door/config.h"
#include "door/platform.h"
#include "harness/fake_platform.h"
#include "records/champion_file.h"
#include "records/champion_record.h"
#include "records/day_check.h"
#include "records/player_file.h"
#include "records/player_record.h"
#include "records/visit_state.h"
#include "scores/end_visit.h"
#include "scores/feedback.h"
#include "visit/menus.h"

namespace qd::test {

// The caller's line. Unpaced, every typed key is there at once, as when a
// caller types ahead. Paced, a key becomes readable only when the program
// waits for input, as when a caller reads each screen before answering:
// nothing typed is read while a screen is drawn.
class TestLine : public FakeLine {
 public:
  bool CharWaiting() override { return (!paced || released_) && FakeLine::CharWaiting(); }
  int ReadChar() override {
    if (paced && !released_) return -1;
    released_ = false;
    return FakeLine::ReadChar();
  }
  void Release() { released_ = true; }
  bool paced = false;

 private:
  bool released_ = false;
};

// Thrown by the clock when a key wait has had nothing to read for a while:
// the run under test has stopped at a prompt and the screen can be read.
struct StoppedAtWait {};

// A fake clock that moves on while the program sleeps, but gives up once
// the caller's typed keys have not moved for 10 fake seconds (longer than
// any pause of the game, far shorter than the idle limit). A caller with
// keys still to type answers within a quarter second: the key ends the
// wait, however far off the wait's deadline is.
class StopWhenIdleClock : public FakeClock {
 public:
  explicit StopWhenIdleClock(TestLine& line) : line_(line) {}
  void Sleep(double seconds) override {
    constexpr double kAnswerSeconds = 0.25;
    if (!line_.input.empty()) seconds = std::min(seconds, kAnswerSeconds);
    line_.Release();
    if (line_.input.size() != last_size_) {
      last_size_ = line_.input.size();
      idle_ = 0;
    }
    idle_ += seconds;
    if (idle_ > 10) {
      idle_ = 0;
      throw StoppedAtWait{};
    }
    Advance(seconds);
  }

 private:
  TestLine& line_;
  std::size_t last_size_ = 0;
  double idle_ = 0;
};

struct TestPlayer {
  std::string name;
  std::int64_t units = 0;
  std::string last_played = "03-21-2026";
  std::int16_t days_played = 1;
};

inline PlayerRecord MakePlayer(const TestPlayer& player) {
  PlayerRecord r;
  r.name = player.name.substr(0, kPlayerNameWidth);
  r.name.resize(kPlayerNameWidth, ' ');
  r.score = MoneyFromUnits(player.units);
  r.last_played = player.last_played;
  r.days_played = player.days_played;
  return r;
}

inline void WritePlayers(const std::string& file, const std::vector<TestPlayer>& players) {
  RecordFile out(file, kPlayerRecordLength, Share::kNone);
  for (const TestPlayer& p : players) out.Append(EncodePlayerRecord(MakePlayer(p)));
}

inline std::vector<PlayerRecord> ReadPlayers(const std::string& file) {
  std::vector<PlayerRecord> out;
  for (const std::string& r : RecordFile(file, kPlayerRecordLength, Share::kNone).ReadAllRecords())
    out.push_back(DecodePlayerRecord(r));
  return out;
}

// "Player 1" ... "Player n" with falling scores (n * 1000 down to 1000).
inline std::vector<TestPlayer> NumberedPlayers(int n) {
  std::vector<TestPlayer> out;
  for (int i = 1; i <= n; ++i) out.push_back({"Player " + std::to_string(i), (n - i + 1) * 1000});
  return out;
}

inline void WriteChampion(const ChampionRecord& champion) {
  RecordFile out(kChampionFile, kChampionRecordLength, Share::kNone);
  out.Write(1, EncodeChampionRecord(champion));
}

inline std::string FileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

inline std::size_t Count(const std::string& haystack, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

class ScoresTest : public ::testing::Test {
 protected:
  enum class Outcome { kReturned, kStopped, kEnded };

  ScoresTest() {
    ThePlatform().clock = &clock_;
    ThePlatform().line = &line_;
    clock_.Set(Date{2026, 3, 21}, 12 * 3600);
    SetLeagueActive(false);
    TheDoorConfig().bbs_name = "The Quiet Harbour BBS";
    TheDoorConfig().bbs_software = "Harbourside";
    TheDoorConfig().log_setting = "LOG";
    // The visit's end runs the game's closing procedure, as in a visit.
    TheDoorHooks().end_visit = [](int reason) { EndVisit(reason); };
  }

  // Runs `fn` until it returns, ends the program, or waits with no keys
  // left.
  Outcome Run(const std::function<void()>& fn) {
    try {
      RunUntilVisitEnds(fn);
      return Outcome::kReturned;
    } catch (const StoppedAtWait&) {
      return Outcome::kStopped;
    } catch (const ProgramExit&) {
      return Outcome::kEnded;
    }
  }

  // Keys typed ahead at a screen drawn in hot-key mode. Clearing the screen
  // polls the line once and drops what it reads (a key pressed at that very
  // moment is lost), so the keys are preceded by one that may be lost.
  void TypeAtMenu(const std::string& keys) { line_.Type(" " + keys); }

  // The current player, loaded as the visit's record: record `number` of
  // the player file as it stands (created empty when missing).
  void LoadCurrent(int number, const TestPlayer& player) {
    FoundPlayer found;
    found.number = number;
    found.record = MakePlayer(player);
    found.home.file = std::make_shared<RecordFile>(kPlayerFile, kPlayerRecordLength, Share::kNone);
    UseFoundPlayer(found);
    TheVisitState().name_field_copy = TheCurrentPlayerState().record.name;
  }

  // Where `text` starts on console row `row` (1-based column), 0 if absent.
  int ColumnOf(int row, const std::string& text) const {
    const std::size_t at = platform_.Row(row).find(text);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
  }
  std::string Trimmed(int row) const {
    std::string r = platform_.Row(row);
    while (!r.empty() && r.back() == ' ') r.pop_back();
    return r;
  }

  ScratchDir dir_;
  FakePlatform platform_{true};
  TestLine line_;
  StopWhenIdleClock clock_{line_};
};

}  // namespace qd::test
