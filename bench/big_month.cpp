/*
 * Builds a month of generated players in a CallerGame's directory and keeps it ready for repeated
 * visits. The constructor writes the month once to a pristine file. Restore then copies that file
 * into the player file, makes last month's archive name a second link to it, and writes this
 * month's champion file. EndTheMonth replaces the champion file with last month's, so the next
 * visit closes the month; Restore puts everything back afterwards. ReadOnce and CopyOnce time a
 * plain read and a plain synced copy of the player file, as references, and the destructor unlinks
 * every file made here.
 */
#include "big_month.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <stdexcept>

#include "common/files.h"
#include "common/text.h"
#include "records/champion_record.h"
#include "records/player_record.h"

namespace qd::bench {
namespace {

// The generated month is kept under kPristine; kCopy is only the scratch file of CopyOnce.
constexpr char kPristine[] = "MONTH.ORIG";
constexpr char kCopy[] = "MONTH.COPY";

// gmtime_r counts years from 1900 and months from 0, hence the offsets.
Date TodayInUtc() {
  const time_t now = time(nullptr);
  tm t{};
  gmtime_r(&now, &t);
  return Date{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday};
}

// Names of two or three syllables each side, so that callers' names part
// early, as real names do.
std::string GeneratedName(std::mt19937& random) {
  static const char* const kSyllables[] = {"ka", "lo", "mi", "ra", "te", "vo", "shi", "dan", "el", "gor",
                                           "bre", "ni", "sa", "tu", "qua", "zen", "ash", "mor", "pel", "wy"};
  auto word = [&] {
    std::string w;
    for (int n = 2 + static_cast<int>(random() % 2); n > 0; --n) w += kSyllables[random() % 20];
    return w;
  };
  return Upper(word() + " " + word());
}

void WriteChampion(const std::string& path, const ChampionRecord& record) {
  // Truncating first leaves the file holding only the record written next.
  RecordFile file(path, kChampionRecordLength, Share::kNone);
  file.file().Truncate(0);
  file.Write(1, EncodeChampionRecord(record));
}

}  // namespace

BigMonth::BigMonth(const CallerGame& game, std::int64_t players) : game_(game), players_(players) {
  today_ = TodayInUtc();
  // January wraps to December of the year before; the day is always 1.
  last_month_ = today_.month == 1 ? Date{today_.year - 1, 12, 1} : Date{today_.year, today_.month - 1, 1};
  // Seeded by the player count, so the same count always makes the same names and scores.
  std::mt19937 random(static_cast<unsigned>(players));
  OpenFile file(Path(kPristine), OpenFile::kReadWrite, Share::kNone);
  file.Truncate(0);
  RecordWriter writer(&file, kPlayerRecordLength);
  for (std::int64_t i = 0; i < players_; ++i) {
    // Last-played days cycle through 1 to today's day: on the 3rd, players get days 1, 2, 3, 1, 2,
    // and so on.
    const Date last_played{today_.year, today_.month, 1 + static_cast<int>(i % today_.day)};
    PlayerRecord r = NewPlayerRecord(GeneratedName(random), 10, last_played);
    // Scores in steps of 5 from a few thousand values: ties are common.
    r.score = MoneyFromUnits(static_cast<std::int64_t>(random() % 4000) * 5);
    r.days_played = static_cast<std::int16_t>(1 + random() % today_.day);
    writer.Add(EncodePlayerRecord(r));
  }
  PlayerRecord caller = NewPlayerRecord(Upper(kBenchCaller), 10, today_);
  caller.score = MoneyFromUnits(5000);
  writer.Add(EncodePlayerRecord(caller));
  writer.Flush();
  // Puts the pristine month in place before the first visit.
  Restore();
}

BigMonth::~BigMonth() {
  // Errors from unlink are ignored, so a file that is already gone does no harm.
  for (const std::string& name :
       {std::string(kPristine), std::string(kCopy), std::string(kPlayerFile), PlayerArchiveName(last_month_.month)})
    unlink(Path(name).c_str());
}

std::string BigMonth::Path(const std::string& name) const { return game_.dir().PathOf(name); }

// Months count from 1, so March gives "C".
std::string BigMonth::HistoryKey() const { return std::string(1, static_cast<char>('A' + last_month_.month - 1)); }

void BigMonth::Restore() const {
  CopyFileInBlocks(Path(kPristine), Path(kPlayerFile), Share::kNone);
  const std::string archive = Path(PlayerArchiveName(last_month_.month));
  // link fails if the name exists, so the old archive is removed first; afterwards the archive and
  // the player file are one file.
  unlink(archive.c_str());
  if (link(Path(kPlayerFile).c_str(), archive.c_str()) != 0) throw std::runtime_error("cannot link " + archive);
  WriteChampion(Path(kChampionFile), FirstRunChampionRecord(today_));
}

void BigMonth::EndTheMonth() const {
  ChampionRecord record = FirstRunChampionRecord(last_month_);
  // Set to 2 on the 1st and to 1 otherwise, so it never equals today's day.
  record.last_day_seen = static_cast<std::int16_t>(today_.day == 1 ? 2 : 1);
  WriteChampion(Path(kChampionFile), record);
}

double BigMonth::ReadOnce() const {
  const auto from = SteadyClock::now();
  // Timed on the steady clock, opening included; one buffer is reused, and the last read takes
  // only what is left.
  OpenFile file(Path(kPlayerFile), OpenFile::kRead, Share::kNone);
  const auto block_bytes = static_cast<std::int64_t>(kRecordBlockBytes);
  std::string block(kRecordBlockBytes, '\0');
  const std::int64_t size = file.Size();
  for (std::int64_t at = 0; at < size; at += block_bytes)
    file.ReadInto(at, block.data(), static_cast<std::size_t>(std::min(size - at, block_bytes)));
  return Seconds(SteadyClock::now() - from);
}

double BigMonth::CopyOnce() const {
  const auto from = SteadyClock::now();
  const int in = open(Path(kPlayerFile).c_str(), O_RDONLY | O_CLOEXEC);
  const int out = open(Path(kCopy).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (in < 0 || out < 0) throw std::runtime_error("cannot copy the player file");
  std::string block(kRecordBlockBytes, '\0');
  // Copies until read returns 0 or an error; a short write throws.
  for (ssize_t got; (got = read(in, block.data(), block.size())) > 0;)
    if (write(out, block.data(), static_cast<std::size_t>(got)) != got) throw std::runtime_error("cannot copy the player file");
  if (fsync(out) != 0) throw std::runtime_error("cannot sync the copy of the player file");
  close(in);
  close(out);
  // The time covers opening, copying and fsync; removing the copy comes after it.
  const double seconds = Seconds(SteadyClock::now() - from);
  unlink(Path(kCopy).c_str());
  return seconds;
}

}  // namespace qd::bench
