#include "common/ranking.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <memory>

#include "common/coding.h"
#include "common/errors.h"

namespace qd {

namespace {

// Sorts keys into descending order where they differ only in their lowest
// `bits` bits: in place, by their top byte of those bits (each key moved
// straight into the run of its byte, highest byte first), then each run by
// the next byte. Runs too short to gain from it are left to std::sort. Far
// fewer comparisons that go either way than a comparison sort of a large
// file's keys.
void SortKeysDescending(std::uint64_t* first, std::uint64_t* last, int bits) {
  constexpr std::ptrdiff_t kShortRun = 256;
  if (last - first <= kShortRun) {
    std::sort(first, last, std::greater<>());
    return;
  }
  const int shift = std::max(0, bits - 8);
  const std::uint64_t digits = std::uint64_t{1} << (bits - shift);
  const auto digit = [&](std::uint64_t key) { return static_cast<std::size_t>((key >> shift) & (digits - 1)); };
  std::size_t count[256] = {};
  for (const std::uint64_t* k = first; k != last; ++k) ++count[digit(*k)];
  // The runs, the highest byte's first.
  std::uint64_t* next[256];
  std::uint64_t* end[256];
  std::uint64_t* at = first;
  for (std::size_t d = digits; d-- > 0;) {
    next[d] = at;
    at += count[d];
    end[d] = at;
  }
  // Each key not yet in its run is exchanged into it, until the key that
  // lands here belongs here.
  for (std::size_t d = digits; d-- > 0;) {
    while (next[d] != end[d]) {
      std::uint64_t key = *next[d];
      for (std::size_t k = digit(key); k != d; k = digit(key)) std::swap(key, *next[k]++);
      *next[d]++ = key;
    }
  }
  if (shift == 0) return;
  for (std::size_t d = 0; d < digits; ++d)
    if (count[d] > 1) SortKeysDescending(end[d] - count[d], end[d], shift);
}

// Sorts keys into descending order of their bits `low` to `high` - 1,
// keys equal in those bits keeping the order they came in: one pass a byte
// of those bits, the lowest byte first, each moving every key into the run
// of its byte (the highest byte's run first) in a spare copy and back. Each
// pass reads the keys in order and writes them to 256 runs, each filled in
// order: few cache misses, unlike exchanges in place across a large file.
// Moving keys leaves the count of each byte value as it was, so one pass
// counts them for every byte at once.
void SortKeysStablyDescending(std::vector<std::uint64_t>* keys, int low, int high) {
  const int bytes = (high - low + 7) / 8;
  std::vector<std::array<std::size_t, 256>> count(static_cast<std::size_t>(bytes));
  for (std::uint64_t key : *keys)
    for (int b = 0; b < bytes; ++b) ++count[static_cast<std::size_t>(b)][(key >> (low + 8 * b)) & 0xff];
  std::vector<std::uint64_t> spare(keys->size());
  for (int b = 0; b < bytes; ++b) {
    const int shift = low + 8 * b;
    const std::array<std::size_t, 256>& sizes = count[static_cast<std::size_t>(b)];
    std::size_t next[256];
    std::size_t at = 0;
    for (std::size_t d = 256; d-- > 0;) {
      next[d] = at;
      at += sizes[d];
    }
    for (std::uint64_t key : *keys) spare[next[(key >> shift) & 0xff]++] = key;
    keys->swap(spare);
  }
}

}  // namespace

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

RecordRanking::RecordRanking(const RecordFile& file, std::size_t score_offset, RankingSort sort) {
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
  else SortKeys(sort);
}

void RecordRanking::SortKeys(RankingSort sort) {
  if (keys_.empty()) return;
  // Only the bits in which some keys differ need sorting.
  std::uint64_t differ = 0;
  for (std::uint64_t key : keys_) differ |= key ^ keys_.front();
  if (sort == RankingSort::kInPlace) {
    SortKeysDescending(keys_.data(), keys_.data() + keys_.size(), static_cast<int>(std::bit_width(differ)));
    return;
  }
  // The keys came in record order, and of equal scores the lower number
  // ranks first: a stable sort of the score bits alone ranks them, the
  // lowest of those bits that differs first.
  const std::uint64_t scores_differ = differ >> number_bits_;
  if (scores_differ == 0) return;
  SortKeysStablyDescending(&keys_, number_bits_ + std::countr_zero(scores_differ),
                           static_cast<int>(std::bit_width(differ)));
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

void WriteRankedRecords(const RecordFile& file, RecordRanking ranking, OpenFile* out, std::size_t window_bytes) {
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
  ranking = RecordRanking();
  // 2. Each window: one pass up the file from its lowest record to its
  //    highest, every record of the window copied to its place, then the
  //    whole window written out. A file cut short meanwhile is a read past
  //    its end, as it would be for a record read alone. Every place of a
  //    window is copied to before it is written out, so its memory is
  //    taken once and not cleared first.
  const auto window = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(std::min(per_window, ranked)) * length);
  for (std::int64_t w = 0; w < windows; ++w) {
    const std::int64_t first = w * per_window;
    const auto in_window = static_cast<std::uint64_t>(std::min(per_window, ranked - first));
    const std::int64_t last = highest[static_cast<std::size_t>(w)];
    std::uint64_t gathered = 0;
    file.Scan(
        [&](std::int64_t number, std::string_view record) {
          if (number > last) return false;
          // Places before the window wrap round to beyond it.
          const std::uint64_t at = place_of[static_cast<std::size_t>(number)] - static_cast<std::uint64_t>(first);
          if (at < in_window) {
            std::memcpy(window.get() + at * length, record.data(), length);
            ++gathered;
          }
          return true;
        },
        lowest[static_cast<std::size_t>(w)]);
    if (gathered != in_window)
      throw RunTimeError(kInputPastEnd, "read past end of " + file.file().name(), FileFault{file.file().name(), "read", 0});
    // A block at a time: a write of tens of megabytes at once now and then
    // took ten times as long as the same bytes written in blocks.
    const std::string_view gathered_window(window.get(), static_cast<std::size_t>(in_window) * length);
    for (std::size_t at = 0; at < gathered_window.size(); at += kRecordBlockBytes)
      out->Append(gathered_window.substr(at, kRecordBlockBytes));
    out->StartWriteBack();
  }
}

namespace {

// The best records of a pass, at most `count` of them, in ranking order.
class KeptRecords {
 public:
  explicit KeptRecords(std::size_t count) : count_(count) { kept_.reserve(count + 1); }

  // Whether a record of `score` ranks among those kept so far: most records
  // of a large file do not, and cost this one comparison.
  bool Ranks(Money score) const { return !full_ || score > lowest_; }

  // Keeps `record` after every kept record of an equal or higher score, so
  // equal scores stay in record order. Out of line: the pass's loop over
  // every record stays small.
  [[gnu::noinline]] void Keep(Money score, std::string_view record) {
    auto at = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) { return k.score < score; });
    kept_.insert(at, Kept{score, std::string(record)});
    if (kept_.size() > count_) kept_.pop_back();
    full_ = kept_.size() == count_;
    lowest_ = kept_.back().score;
  }

  std::vector<std::string> Records() && {
    std::vector<std::string> out;
    out.reserve(kept_.size());
    for (Kept& k : kept_) out.push_back(std::move(k.record));
    return out;
  }

 private:
  struct Kept {
    Money score;
    std::string record;
  };
  std::size_t count_;
  std::vector<Kept> kept_;
  bool full_ = false;
  Money lowest_ = 0;
};

}  // namespace

std::vector<std::string> TopRecords(const RecordFile& file, std::size_t score_offset, std::size_t count) {
  if (count == 0) return {};
  KeptRecords top(count);
  file.Scan([&](std::int64_t, std::string_view record) {
    const Money score = GetFixed64(record.data() + score_offset);
    if (top.Ranks(score)) top.Keep(score, record);
    return true;
  });
  return std::move(top).Records();
}

}  // namespace qd
