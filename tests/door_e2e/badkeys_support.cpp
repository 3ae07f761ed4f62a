#include "badkeys_support.h"

#include "common/date.h"
#include "common/text.h"
#include "records/champion_record.h"

namespace qd::test {

namespace {

constexpr char kTitle[] = "\x1b[2J\x1b[1;33mREMOTE TITLE\x1b[0m\r\n\x1a";
const Date kToday{2024, 3, 15};

std::string OtherPlayers() {
  std::string bytes;
  for (int n = 1; n <= 14; ++n) {
    PlayerRecord r = NewPlayerRecord("Other Player " + std::to_string(n), 1, Date{2024, 3, n});
    r.score = MoneyFromUnits(100 * n);
    r.hands_left = 0;
    r.hands_played = 1;
    bytes += EncodePlayerRecord(r);
  }
  return bytes;
}

}  // namespace

std::string PrepareBadKeysDoor(const GameDir& dir, const std::string& emulation) {
  dir.WriteConfig({.port = "STDIO", .hands_per_day = "1", .extra_days = "2", .play_ahead_day = "15"});
  std::vector<std::string> door_sys(52);
  door_sys[0] = "COM0:";
  door_sys[1] = "38400";
  door_sys[9] = "Joe Caller";
  door_sys[18] = "30";
  door_sys[19] = emulation;
  dir.WriteLines("DOOR.SYS", door_sys);
  dir.WriteFile("QUORR-DR.ANS", kTitle);
  dir.WriteFile("QUORR-DR.ASC", "REMOTE TITLE\r\n\x1a");
  ChampionRecord champion = FirstRunChampionRecord(kToday);
  dir.WriteFile(kChampionFile, EncodeChampionRecord(champion));
  const std::string others = OtherPlayers();
  dir.WriteFile(kPlayerFile, others);
  return others;
}

Options BadKeysOptions(const GameDir& dir) {
  return {.dir = dir.path(), .term = "ansi", .charset = Charset::Cp437, .faketime = "@2024-03-15 10:20:00"};
}

std::vector<std::string> BadKeys(const std::string& prompt_keys) {
  const std::string taken = Upper(prompt_keys);
  auto bad = [&](const std::string& bytes) {
    std::string out;
    for (char c : bytes)
      if (taken.find(Upper(std::string(1, c))[0]) == std::string::npos) out += c;
    return out;
  };
  std::string controls;
  for (int c = 0; c < 32; ++c)
    if (c != '\r') controls += static_cast<char>(c);
  controls += '\x7f';
  // Whole control sequences: a known one is one key (the cursor keys are
  // the keypad digits on the same keys, left out where the prompt takes
  // that digit), an unknown one is no key at all, whatever its letters.
  struct Sequence {
    const char* bytes;
    char digit;  // the key it stands for, 0 for none
  };
  const Sequence kSequences[] = {
      {"\x1b[A", '8'},    {"\x1b[B", '2'},   {"\x1b[C", '6'},    {"\x1b[D", '4'},       {"\x1bOP", 0},
      {"\x1b[11~", 0},    {"\x1b[2~", '0'},  {"\x1b[6n", 0},     {"\x1b[c", 0},         {"\x1b[2J", 0},
      {"\x1b[?25l", 0},   {"\x1b[999;999H", 0},
  };
  std::string escapes;
  for (const Sequence& s : kSequences)
    if (s.digit == 0 || taken.find(s.digit) == std::string::npos) escapes += s.bytes;
  // Escapes that start no control sequence: ESC alone, and ESC with
  // another byte, are the Esc key and what follows.
  escapes += bad("\x1b]0;title\x07\x1b\x1b\x1b" "c\x1b[");
  std::string high;
  for (int c = 128; c < 256; ++c) high += static_cast<char>(c);

  std::vector<std::string> parts = {bad(controls), escapes, bad(high)};
  const std::string all = parts[0] + parts[1] + parts[2];
  std::string burst;
  while (!all.empty() && burst.size() < 10000) burst += all;
  burst.resize(all.empty() ? 0 : 10000);
  parts.push_back(burst);
  return parts;
}

std::vector<PlayerRecord> ReadPlayerFile(const GameDir& dir) {
  const std::string bytes = dir.ReadFile(kPlayerFile);
  std::vector<PlayerRecord> out;
  for (std::size_t at = 0; at + kPlayerRecordLength <= bytes.size(); at += kPlayerRecordLength)
    out.push_back(DecodePlayerRecord(std::string_view(bytes).substr(at, kPlayerRecordLength)));
  return out;
}

}  // namespace qd::test
