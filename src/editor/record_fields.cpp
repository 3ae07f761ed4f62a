/*
 * Maps a player record to the eleven texts of the editor form and back. The field table gives each
 * field's screen row, width, input rule and help lines. RecordFieldTexts turns a record into
 * texts, and StoreRecordFields writes back only the texts that differ from those. ApplyRecordEdits
 * then copies only the fields that differ between the opened and edited records onto the record as
 * it now stands. Counter gives the seven 16-bit counters one numbered access, so each of these
 * loops over fields 3 to 9.
 */
#include "editor/record_fields.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "common/text.h"

namespace qd {
namespace {

constexpr std::size_t kLastPlayedWidth = 10;

// In field order: kFields[n - 1] is field n, on screen rows 5 to 15 from top to bottom.
const RecordField kFields[kRecordFieldCount] = {
    {5, 30, FieldRule::kCapitals, 13,
     {nullptr, "This is the name of the player. Be careful editing this.", nullptr}},
    {6, 15, FieldRule::kDigits, 13,
     {"This is the total Monthly Score. This can be any number",
      "ranging from 0 to 2,147,483,647. Do Not use commas.", nullptr}},
    {7, 2, FieldRule::kDigits, 13,
     {"This is the total days played in the current month. You",
      "should subtract one from this when resetting a day.", nullptr}},
    {8, 3, FieldRule::kDigits, 12,
     {nullptr, "This is the total wins the user has for the current month.", nullptr}},
    {9, 3, FieldRule::kDigits, 18, {nullptr, "This is the number of hands lost this month.", nullptr}},
    {10, 3, FieldRule::kDigits, 17, {nullptr, "This is the number of hands folded this month.", nullptr}},
    {11, 2, FieldRule::kDigits, 12,
     {"This is the number of Hands Left for the current day. If",
      "editing this, then change the Hands Played parameter in",
      "reverse. ie.. If you subtract 1 here add 1 below. etc..."}},
    {12, 2, FieldRule::kDigits, 12,
     {"This is the number of Hands Played for the current day.",
      "If editing this, then change the Hands Left parameter in",
      "reverse. ie. If you subtract 1 here add 1 above. etc..."}},
    {13, 2, FieldRule::kDigits, 12,
     {"This is the number of Extra Days the user has played for",
      "the current day. This works with the value set for extra", "days in the configuration file."}},
    {14, 10, FieldRule::kDigits, 13,
     {"This is the date the player last played. If resetting",
      "a players day so they can play again then set the date", "back one day."}},
    {15, 31, FieldRule::kAny, 11,
     {"The X's and O's represent the days of the month, 1 to 31.",
      "An X equals Played and O equals Not Played. If resetting",
      "a players day then change the appropriate. X to an O."}},
};

// The sixteen-bit counters, fields 3 to 9, in record order.
std::int16_t* Counter(PlayerRecord* r, int field) {
  std::int16_t* counters[] = {&r->days_played, &r->wins,         &r->hands_lost,     &r->hands_folded,
                              &r->hands_left,  &r->hands_played, &r->extra_days_used};
  // Field 3 maps to index 0 (days_played) and field 9 to index 6 (extra_days_used), so `field`
  // must be 3 to 9.
  return counters[field - 3];
}

}  // namespace

// Out-of-range numbers are pulled to the nearest field: 0 gives field 1, and 12 gives field 11.
const RecordField& RecordFieldAt(int n) { return kFields[std::clamp(n, 1, kRecordFieldCount) - 1]; }

std::string MoneyText(Money m) {
  const std::int64_t units = m / kMoneyScale;
  const std::int64_t fraction = std::llabs(m % kMoneyScale);
  // Integer division truncates toward zero, so a negative value above minus one unit gets units 0,
  // and to_string(0) carries no sign; the "-" is added by hand. For a value of minus three and a
  // half units, units is -3 and already has its sign.
  std::string text = (m < 0 && units == 0 ? "-" : "") + std::to_string(units);
  if (fraction != 0) {
    std::string digits = std::to_string(fraction + kMoneyScale).substr(1);
    // The fraction is non-zero, so a non-zero digit exists and only trailing zeros are erased.
    digits.erase(digits.find_last_not_of('0') + 1);
    text += "." + digits;
  }
  return text;
}

Money MoneyFromText(std::string_view text) {
  // Moves the decimal point four places to the right and lets the one number
  // reader round what is left of the fraction.
  const std::string t = TrimLeft(text);
  std::size_t i = 0;
  // The sign stays with the whole-number part.
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
  // With no leading number, `shifted` starts empty, and the text read is only the padded zeros and
  // the point.
  std::string shifted = t.substr(0, i), fraction;
  if (i < t.size() && t[i] == '.') {
    std::size_t j = i + 1;
    while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) ++j;
    fraction = t.substr(i + 1, j - i - 1);
  }
  // Pads the fraction to at least four digits. "12.5" gives "5000", so `shifted` becomes
  // "125000.".
  fraction.resize(std::max<std::size_t>(fraction.size(), 4), '0');
  // Digits past the fourth follow the new point: "3.14159" becomes "31415.9".
  shifted += fraction.substr(0, 4) + "." + fraction.substr(4);
  return ReadNumber(shifted);
}

RecordTexts RecordFieldTexts(const PlayerRecord& record) {
  RecordTexts t;
  t[0] = Trim(record.name);
  t[1] = MoneyText(record.score);
  // Counter needs a non-const record, so it is given a copy.
  PlayerRecord copy = record;
  for (int field = 3; field <= 9; ++field) t[static_cast<std::size_t>(field - 1)] = std::to_string(*Counter(&copy, field));
  t[9] = Trim(record.last_played);
  t[10] = Trim(record.day_map);
  return t;
}

PlayerRecord StoreRecordFields(const PlayerRecord& record, const RecordTexts& texts) {
  const RecordTexts shown = RecordFieldTexts(record);
  auto changed = [&](int field) {
    const auto i = static_cast<std::size_t>(field - 1);
    // Compares the trimmed edit with the shown text, so blanks the editor left at the end do not
    // count as a change.
    return Trim(texts[i]) != shown[i];
  };
  // Fits a text to a fixed-width record field: cut to `width`, then padded with spaces up to it.
  auto fill = [](const std::string& text, std::size_t width) {
    std::string out = text.substr(0, width);
    out.resize(width, ' ');
    return out;
  };
  PlayerRecord r = record;
  if (changed(1)) r.name = fill(Trim(texts[0]), kPlayerNameWidth);
  if (changed(2))
    r.score = std::clamp<Money>(MoneyFromText(texts[1]), 0, MoneyFromUnits(kMaxEditedScore));
  for (int field = 3; field <= 9; ++field)
    if (changed(field)) *Counter(&r, field) = ReadNumber16(texts[static_cast<std::size_t>(field - 1)]);
  if (changed(10)) r.last_played = fill(texts[9], kLastPlayedWidth);
  if (changed(11)) r.day_map = fill(texts[10], kDayMapDays);
  return r;
}

PlayerRecord ApplyRecordEdits(const PlayerRecord& shown, const PlayerRecord& edited, PlayerRecord current) {
  auto take = [](const auto& was, const auto& now, auto& out) {
    // Only a field that the edit changed is written over `out`. For example, if the sysop changed
    // wins while a visit raised hands_played in `current`, the result takes wins from `edited` and
    // keeps the visit's hands_played.
    if (now != was) out = now;
  };
  take(shown.name, edited.name, current.name);
  take(shown.score, edited.score, current.score);
  // Copies, because Counter takes non-const records.
  PlayerRecord was = shown, now = edited;
  for (int field = 3; field <= 9; ++field) take(*Counter(&was, field), *Counter(&now, field), *Counter(&current, field));
  take(shown.last_played, edited.last_played, current.last_played);
  take(shown.day_map, edited.day_map, current.day_map);
  return current;
}

}  // namespace qd
