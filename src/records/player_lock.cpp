#include "records/player_lock.h"

#include <memory>

#include "common/files.h"
#include "common/text.h"
#include "records/player_record.h"

namespace qd {

namespace {

constexpr std::uint64_t kLockOffsets = std::uint64_t{1} << 30;

// The open of QUORR-DR.LCK that carries the hold.
std::unique_ptr<OpenFile> g_hold;

}  // namespace

std::int64_t PlayerLockOffset(std::string_view name) {
  return static_cast<std::int64_t>(NameHash(name.substr(0, kPlayerNameWidth)) % kLockOffsets);
}

bool HoldPlayer(std::string_view name) {
  ReleasePlayer();
  auto file = std::make_unique<OpenFile>(kPlayerLockFile, OpenFile::kReadWrite, Share::kNone);
  if (!file->TryLockRange(PlayerLockOffset(name), 1)) return false;
  g_hold = std::move(file);
  return true;
}

void ReleasePlayer() { g_hold.reset(); }

}  // namespace qd
