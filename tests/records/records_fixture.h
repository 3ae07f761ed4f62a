// What the record tests share: a scratch working directory with the fake
// platform, record builders, whole-file reads, stand-in screens for the
// screens the records draw over, and a way to run the same step in several
// processes at once.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "harness/fake_platform.h"
#include "records/champion_record.h"
#include "records/player_record.h"

namespace qd {
// Readable failure messages for records.
void PrintTo(const PlayerRecord& r, std::ostream* os);
void PrintTo(const ChampionRecord& r, std::ostream* os);
}  // namespace qd

namespace qd::test {

// A player record as the game stores one, with only the fields a test names.
PlayerRecord Player(const std::string& name, std::int64_t units, const std::string& day_map = std::string(31, 'O'));

void WritePlayers(const std::string& file, const std::vector<PlayerRecord>& players);
std::vector<PlayerRecord> ReadPlayerFile(const std::string& file);
std::string FileBytes(const std::string& file);
void WriteFileBytes(const std::string& file, const std::string& bytes);

void WriteChampion(const ChampionRecord& record);
ChampionRecord ReadChampion();

// What the caller was sent, without the escape sequences.
std::string SentText(const FakeLine& line);

// A screen library whose screens are all empty, so that a test sees only
// what the code writes over them.
void WriteStandInScreens();

// Runs `body(i)` for i = 0..count-1 in `count` child processes that start
// together; returns their exit statuses (0 when `body` returned).
std::vector<int> RunInProcesses(int count, const std::function<void(int)>& body);

class RecordsTest : public ::testing::Test {
 protected:
  RecordsTest();
  ~RecordsTest() override;

  ScratchDir dir_{false};
  // A caller on the line: a test that waits for more keys than it typed
  // ends at the idle limit instead of waiting for ever.
  FakePlatform platform_{true};
};

}  // namespace qd::test
