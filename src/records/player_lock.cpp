#include "records/player_lock.h"

#include <cerrno>

#include <algorithm>

#include "common/coding.h"
#include "common/errors.h"
#include "common/text.h"
#include "records/player_record.h"
#include "records/run_state.h"

namespace qd {

namespace {

// Layout of QUORR-DR.LCK: cells of 30 bytes, the width of a player's name.
//
//   cell 0       the header. Its first byte is the table lock, held while a
//                visit looks through the slots and takes one; the header's
//                bytes are never written.
//   cell n >= 1  slot n: the name key (PlayerNameKey) of the player the slot
//                held last, as text filled with spaces on the right. The
//                slot's first byte is the slot's lock: the slot holds its
//                player only while a running process has that byte locked;
//                the name in a free slot means nothing and is written over
//                by the next visit that takes the slot.
//
// A table has as many slots as visits ever held players at once; bytes
// after the last whole cell are no slot.
constexpr std::int64_t kCellBytes = static_cast<std::int64_t>(kPlayerNameWidth);
constexpr std::int64_t kTableLock = 0;

std::int64_t SlotOffset(std::int64_t slot) { return slot * kCellBytes; }

std::string EncodeSlot(std::string_view name_key) {
  std::string out;
  PutText(&out, name_key, kPlayerNameWidth);
  return out;
}

// The name key in slot `slot` of the table's bytes.
std::string DecodeSlot(const std::string& table, std::int64_t slot) {
  return NameKey(GetText(table.data() + SlotOffset(slot), kPlayerNameWidth));
}

// The table (or a slot) is another visit's for the moment it takes a
// slot: a sharing conflict, which the error handler waits for and tries
// again, as for any file another node holds.
[[noreturn]] void TableBusy(const OpenFile& file, const std::string& what) {
  throw RunTimeError(kPermissionDenied, what + " " + file.name() + ": held by another node",
                     FileFault{file.name(), "lock", EWOULDBLOCK});
}

}  // namespace

std::unique_ptr<OpenFile> TakePlayerHold(std::string_view name) {
  const std::string key = PlayerNameKey(name);
  auto file = std::make_unique<OpenFile>(kPlayerLockFile, OpenFile::kReadWrite, Share::kNone);
  // 1. The table alone, for the moment of the look and the take; closing
  //    the file on the way out gives it up.
  if (!file->TryLockRange(kTableLock, 1)) TableBusy(*file, "lock the player table");
  // 2. A live slot with the same name refuses the player; the first free
  //    slot is taken, or a new one after the last.
  const std::string table = file->ReadAll();
  const std::int64_t slots = static_cast<std::int64_t>(table.size()) / kCellBytes - 1;
  std::int64_t free_slot = 0;
  for (std::int64_t slot = 1; slot <= slots; ++slot) {
    if (!file->RangeLockedElsewhere(SlotOffset(slot), 1)) {
      if (free_slot == 0) free_slot = slot;
    } else if (DecodeSlot(table, slot) == key) {
      return nullptr;
    }
  }
  const std::int64_t slot = free_slot != 0 ? free_slot : std::max<std::int64_t>(slots, 0) + 1;
  // 3. The slot's lock, then its name; every visit looks only while it
  //    holds the table, so none sees the slot half taken.
  if (!file->TryLockRange(SlotOffset(slot), 1)) TableBusy(*file, "lock a slot of the player table");
  file->WriteAt(SlotOffset(slot), EncodeSlot(key));
  file->UnlockRange(kTableLock, 1);
  return file;
}

bool HoldPlayer(std::string_view name) {
  ReleasePlayer();
  TheRecordsRun().player_hold = TakePlayerHold(name);
  return TheRecordsRun().player_hold != nullptr;
}

void ReleasePlayer() { TheRecordsRun().player_hold.reset(); }

}  // namespace qd
