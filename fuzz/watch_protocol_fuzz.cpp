// The watch protocol: bytes from a watcher (or a door), cut into chunks at
// the point the first byte gives, read into messages and decoded as every
// kind. What decodes must encode back to the same bytes (cells: to the same
// screen), and where the bytes were cut must not matter.
#include <cstdint>
#include <vector>

#include "door/watch/watch_protocol.h"
#include "fuzz_support.h"

using namespace qd;

namespace {

// Decodes a message as what its kind can be and encodes it again: the
// message it came from, byte for byte (texts aside, which a door cuts).
void DecodeAndEncodeBack(const WatchMessage& m) {
  const std::string whole = std::string(1, static_cast<char>(m.kind)) + static_cast<char>(m.body.size() & 0xFF) +
                            static_cast<char>(m.body.size() >> 8) + m.body;
  DoorHello door;
  WatcherHello watcher;
  WatchStatus status;
  WatchScreen screen;
  std::string key;
  WatchRequest request;
  switch (m.kind) {
    case WatchKind::kHello:
      if (DecodeDoorHello(m.body, &door)) fuzz::Check(EncodeDoorHello(door) == whole, "door hello");
      if (DecodeWatcherHello(m.body, &watcher)) fuzz::Check(EncodeWatcherHello(watcher) == whole, "watcher hello");
      break;
    case WatchKind::kStatus:
      if (DecodeStatus(m.body, &status)) fuzz::Check(EncodeStatus(status) == whole, "status");
      break;
    case WatchKind::kScreen:
      if (DecodeScreen(m.body, &screen)) fuzz::Check(EncodeScreen(screen) == whole, "screen");
      break;
    case WatchKind::kCells: {
      // Cells that apply make a screen whose own cells, encoded, make it
      // again; cells that do not apply change nothing.
      WatchScreen applied, again;
      if (ApplyCells(m.body, &applied))
        fuzz::Check(ApplyCells(std::string_view(EncodeCells(WatchScreen{}, applied)).substr(kWatchHeaderBytes), &again) &&
                        again == applied,
                    "cells");
      else
        fuzz::Check(applied == WatchScreen{}, "cells refused, yet applied");
      break;
    }
    case WatchKind::kKey:
      if (DecodeKey(m.body, &key)) fuzz::Check(EncodeKey(key) == whole, "key");
      break;
    case WatchKind::kRequest:
      if (DecodeRequest(m.body, &request)) fuzz::Check(EncodeRequest(request) == whole, "request");
      break;
  }
}

std::vector<std::string> Read(const std::string& bytes, std::size_t chunk, bool* failed) {
  WatchReader reader;
  std::vector<std::string> bodies;
  for (std::size_t at = 0; at < bytes.size() && !reader.failed(); at += chunk) {
    reader.Add(std::string_view(bytes).substr(at, chunk));
    for (WatchMessage m; reader.Next(&m);) {
      fuzz::Check(m.body.size() <= kMaxWatchBody, "a body longer than the limit");
      DecodeAndEncodeBack(m);
      bodies.push_back(static_cast<char>(m.kind) + m.body);
    }
  }
  *failed = reader.failed();
  return bodies;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t chunk = 1 + data[0] % 64;
  const std::string bytes = fuzz::Bytes(data + 1, size - 1);
  bool failed_in_chunks = false, failed_whole = false;
  const std::vector<std::string> in_chunks = Read(bytes, chunk, &failed_in_chunks);
  const std::vector<std::string> whole = Read(bytes, bytes.size() + 1, &failed_whole);
  fuzz::Check(in_chunks == whole && failed_in_chunks == failed_whole, "the messages depend on where the bytes were cut");
  return 0;
}
