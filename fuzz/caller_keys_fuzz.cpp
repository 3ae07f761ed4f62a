// The caller's keys as the door decodes them: escape sequences of cursor and
// function keys, and the terminal's answers to a cursor-position request,
// which are kept apart as reports. The bytes are cut into chunks at the
// points the first byte gives; keys and reports are taken after each chunk,
// as the door's waits take them.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "door/console/key_decoder.h"
#include "fuzz_support.h"

using namespace qd;

namespace {

struct Decoded {
  std::vector<Key> keys;
  std::vector<CursorReport> reports;
};

void Take(KeyDecoder& decoder, Decoded* out) {
  for (Key k = decoder.Next(); !k.empty(); k = decoder.Next()) out->keys.push_back(k);
  while (const std::optional<CursorReport> r = decoder.NextReport()) out->reports.push_back(*r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t chunk = 1 + data[0] % 16;
  const std::string bytes = fuzz::Bytes(data + 1, size - 1);

  // 1. In chunks: never more keys and reports than bytes, and every report
  // a place on a screen.
  KeyDecoder decoder;
  Decoded cut;
  for (std::size_t at = 0; at < bytes.size(); at += chunk) {
    for (char b : std::string_view(bytes).substr(at, chunk)) decoder.Add(static_cast<unsigned char>(b));
    Take(decoder, &cut);
  }
  fuzz::Check(cut.keys.size() + cut.reports.size() <= bytes.size(), "the decoder made keys or reports");
  for (const CursorReport& r : cut.reports)
    fuzz::Check(r.row >= 1 && r.row <= 9999 && r.col >= 1 && r.col <= 9999, "a report out of any screen");

  // 2. In one piece: the same keys; the reports the decoder kept are the
  // first of those taken in chunks.
  KeyDecoder whole_decoder;
  for (char b : bytes) whole_decoder.Add(static_cast<unsigned char>(b));
  Decoded whole;
  Take(whole_decoder, &whole);
  fuzz::Check(whole.keys == cut.keys, "the keys depend on where the bytes were cut");
  fuzz::Check(whole.reports.size() <= cut.reports.size() &&
                  std::equal(whole.reports.begin(), whole.reports.end(), cut.reports.begin()),
              "the reports depend on where the bytes were cut");
  return 0;
}
