// Drop files of every kind. The first byte picks the kind and the options;
// the rest is the file. The file is parsed from its lines and also read
// from disk the way the start-up reads it.
#include <cstdint>

#include "common/files.h"
#include "common/text.h"
#include "door/drop_file.h"
#include "door/startup.h"
#include "fuzz_support.h"
#include "harness/fake_platform.h"

namespace {

using namespace qd;

struct Kind {
  DropKind kind;
  const char* file_name;
};
constexpr Kind kKinds[] = {
    {DropKind::kDoorSys, "DOOR.SYS"},       {DropKind::kCallInfo, "CALLINFO.BBS"},
    {DropKind::kSfDoors, "SFDOORS.DAT"},    {DropKind::kChainTxt, "CHAIN.TXT"},
    {DropKind::kDorInfo, "DORINFO1.DEF"},   {DropKind::kDoor32, "DOOR32.SYS"},
};

void CheckCaller(const CallerInfo& c) {
  for (char ch : c.player_name)
    fuzz::Check(!IsControlByte(static_cast<unsigned char>(ch)), "a control byte in the caller's name");
  fuzz::Check(c.player_name.size() <= kPlayerNameWidth, "a caller's name longer than its field");
  fuzz::Check(c.player_name == Trim(c.player_name), "spaces around the caller's name");
  fuzz::Check(c.minutes >= -32768 && c.minutes <= 32767, "minutes outside the 16-bit range");
  fuzz::Check(c.display_mode == 0 || c.display_mode == 1, "display mode other than 0 or 1");
  fuzz::Check(!c.local || c.baud_text == "Local", "a local caller without the Local baud text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const Kind& kind = kKinds[data[0] % std::size(kKinds)];
  DropFileOptions options;
  options.alias = (data[0] & 0x08) != 0;
  options.never_local = (data[0] & 0x10) != 0;
  const std::string file = fuzz::Bytes(data + 1, size - 1);

  // 1. The pure parse, from the file's lines.
  DropFileFields fields = ParseDropFile(kind.kind, SplitLines(file), options);
  CheckCaller(fields.caller);
  fuzz::Check(!(fields.caller.local && options.never_local), "a caller on standard input/output read as local");

  // 2. The start-up's reading of the same file from disk.
  fuzz::FreshScratchDir();
  fuzz::WriteFile(kind.file_name, file);
  test::FakePlatform platform;
  DoorConfig& config = TheDoorConfig();
  config.drop_file_name = kind.file_name;
  config.drop_file_full_name = kind.file_name;
  config.port_text = options.never_local ? "STDIO" : "0";
  config.alias = options.alias;
  bool read = false;
  fuzz::Contained([&] {
    ReadDropFile();
    read = true;
  });
  fuzz::Check(read || fields.caller.player_name.empty(),
              "ReadDropFile failed on a file the parser took");
  fuzz::Check(!read || !fields.caller.player_name.empty(), "ReadDropFile took a drop file that names no caller");
  if (read) {
    CheckCaller(TheCallerInfo());
    fuzz::Check(TheCallerInfo().player_name == fields.caller.player_name,
                "the file read and the lines parsed disagree");
  }
  return 0;
}
