#include "common/ranking.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "common/coding.h"

namespace qd {

// A key is the score, moved up by half the range it may take, above the
// record number turned round (mask - number): keys in descending order
// give the higher score first and, of equal scores, the lower number.
//
//   bits 63 .. number_bits_     score + 2^(63 - number_bits_)
//   bits number_bits_ - 1 .. 0  mask - record number
std::uint64_t RecordRanking::KeyOf(int number, Money score) const {
  const std::uint64_t mask = (std::uint64_t{1} << number_bits_) - 1;
  const auto half = static_cast<std::int64_t>(std::uint64_t{1} << (63 - number_bits_));
  return (static_cast<std::uint64_t>(score + half) << number_bits_) | (mask - static_cast<std::uint64_t>(number));
}

RankEntry RecordRanking::EntryOf(std::uint64_t key) const {
  const std::uint64_t mask = (std::uint64_t{1} << number_bits_) - 1;
  const auto half = static_cast<std::int64_t>(std::uint64_t{1} << (63 - number_bits_));
  return {static_cast<int>(mask - (key & mask)), static_cast<std::int64_t>(key >> number_bits_) - half};
}

void RecordRanking::Widen() {
  wide_.reserve(keys_.capacity());
  for (std::uint64_t key : keys_) wide_.push_back(EntryOf(key));
  std::vector<std::uint64_t>().swap(keys_);
  is_wide_ = true;
}

RecordRanking::RecordRanking(const RecordFile& file, std::size_t score_offset) {
  const std::int64_t count = file.Count();
  // Enough bits for every record number of the file as the pass starts;
  // records added by another node during the pass are not ranked.
  while (number_bits_ < 62 && (std::int64_t{1} << number_bits_) <= count) ++number_bits_;
  const auto half = static_cast<std::int64_t>(std::uint64_t{1} << (63 - number_bits_));
  keys_.reserve(static_cast<std::size_t>(count));
  file.Scan([&](std::int64_t number, std::string_view record) {
    if (number > count) return false;
    const Money score = GetFixed64(record.data() + score_offset);
    if (!is_wide_ && (score < -half || score >= half)) Widen();
    if (is_wide_) wide_.push_back({static_cast<int>(number), score});
    else keys_.push_back(KeyOf(static_cast<int>(number), score));
    return true;
  });
  if (is_wide_) wide_ = RankPlayers(std::move(wide_));
  else std::sort(keys_.begin(), keys_.end(), std::greater<>());
}

std::int64_t RecordRanking::size() const {
  return static_cast<std::int64_t>(is_wide_ ? wide_.size() : keys_.size());
}

RankEntry RecordRanking::at(std::int64_t place) const {
  const auto i = static_cast<std::size_t>(place);
  return is_wide_ ? wide_[i] : EntryOf(keys_[i]);
}

std::vector<RankEntry> RankPlayers(std::vector<RankEntry> list) {
  // A stable sort on the score alone keeps equal scores in list order.
  std::stable_sort(list.begin(), list.end(), [](const RankEntry& a, const RankEntry& b) { return a.score > b.score; });
  return list;
}

void WriteRankedRecords(const RecordFile& file, const RecordRanking& ranking, OpenFile* out, std::size_t window_bytes) {
  const std::int64_t ranked = ranking.size();
  if (ranked == 0) return;
  const std::size_t length = file.record_length();
  const std::int64_t per_window = std::max<std::int64_t>(1, static_cast<std::int64_t>(window_bytes / length));
  const std::int64_t windows = (ranked + per_window - 1) / per_window;
  // 1. The place of every record (a ranking holds records 1 to its size),
  //    and the first and last record number each window needs.
  std::vector<std::uint32_t> place_of(static_cast<std::size_t>(ranked) + 1);
  std::vector<std::int64_t> lowest(static_cast<std::size_t>(windows), ranked), highest(static_cast<std::size_t>(windows), 1);
  for (std::int64_t place = 0; place < ranked; ++place) {
    const std::int64_t number = ranking.at(place).number;
    const auto w = static_cast<std::size_t>(place / per_window);
    place_of[static_cast<std::size_t>(number)] = static_cast<std::uint32_t>(place);
    lowest[w] = std::min(lowest[w], number);
    highest[w] = std::max(highest[w], number);
  }
  // 2. Each window: one pass up the file from its lowest record to its
  //    highest, every record of the window copied to its place, then the
  //    window written whole.
  std::string window;
  for (std::int64_t w = 0; w < windows; ++w) {
    const std::int64_t first = w * per_window;
    const auto in_window = static_cast<std::uint64_t>(std::min(per_window, ranked - first));
    window.resize(static_cast<std::size_t>(in_window) * length);
    const std::int64_t last = highest[static_cast<std::size_t>(w)];
    file.Scan(
        [&](std::int64_t number, std::string_view record) {
          if (number > last) return false;
          // Places before the window wrap round to beyond it.
          const std::uint64_t at = place_of[static_cast<std::size_t>(number)] - static_cast<std::uint64_t>(first);
          if (at < in_window) std::memcpy(window.data() + at * length, record.data(), length);
          return true;
        },
        lowest[static_cast<std::size_t>(w)]);
    out->Append(window);
  }
}

std::vector<std::string> TopRecords(const RecordFile& file, std::size_t score_offset, std::size_t count) {
  struct Kept {
    Money score;
    std::string record;
  };
  std::vector<Kept> top;
  top.reserve(count + 1);
  if (count == 0) return {};
  file.Scan([&](std::int64_t, std::string_view record) {
    const Money score = GetFixed64(record.data() + score_offset);
    // Most records rank below the last kept one: one comparison each.
    if (top.size() == count && score <= top.back().score) return true;
    // After every kept record of an equal or higher score: equal scores
    // stay in record order.
    auto at = std::find_if(top.begin(), top.end(), [&](const Kept& k) { return k.score < score; });
    top.insert(at, Kept{score, std::string(record)});
    if (top.size() > count) top.pop_back();
    return true;
  });
  std::vector<std::string> out;
  out.reserve(top.size());
  for (Kept& k : top) out.push_back(std::move(k.record));
  return out;
}

}  // namespace qd
