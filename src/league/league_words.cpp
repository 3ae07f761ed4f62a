/*
 * Turns the words after "IBBS" into a LeagueWords by matching each word's key against the
 * kLeagueWords table. After FROM=, any following words that read as FTN addresses also join
 * `from`. Unknown words are skipped, and the first one is kept in `error`. An empty outbound or
 * inbound falls back on the environment.
 */
#include "league/league_words.h"

#include <cstdlib>
#include <sstream>

#include "common/text.h"
#include "door/command_line.h"
#include "league/ftn_address.h"

namespace qd {
namespace {

// Addresses of a FROM value: separated by spaces or commas.
void AddAddresses(const std::string& text, std::vector<std::string>* out) {
  std::string piece;
  std::istringstream in(text);
  // Splits on commas and then on white space, so "1:2/3, 1:2/4 1:2/5" gives three addresses; empty
  // pieces add nothing.
  while (std::getline(in, piece, ','))
    for (std::istringstream words(piece); words >> piece;) out->push_back(piece);
}

struct LeagueWordRow {
  const char* name;  // in capitals; a key ends in "="
  void (*apply)(LeagueWords* w, const std::string& value);
};

// Every word the league command knows, one row each.
const LeagueWordRow kLeagueWords[] = {
    {"SEND", [](LeagueWords* w, const std::string&) { w->action = LeagueAction::kSend; }},
    {"RECEIVE", [](LeagueWords* w, const std::string&) { w->action = LeagueAction::kReceive; }},
    {"OUTBOUND=", [](LeagueWords* w, const std::string& v) { w->outbound = v; }},
    {"INBOUND=", [](LeagueWords* w, const std::string& v) { w->inbound = v; }},
    {"FILE=", [](LeagueWords* w, const std::string& v) { w->file = v; }},
    {"SECURE=", [](LeagueWords* w, const std::string& v) { w->secure = Trim(v) == "1"; }},
    {"FROM=", [](LeagueWords* w, const std::string& v) { AddAddresses(v, &w->from); }},
};

std::string FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

LeagueWords ParseLeagueWords(const std::vector<std::string>& words) {
  LeagueWords out;
  bool in_from = false;  // binkd's *A* gives one word per address
  for (const std::string& word : words) {
    // The FROM= run continues while words parse as addresses. The first word that does not ends it
    // and is then read as an ordinary word.
    if (in_from && ParseFtnAddress(word)) {
      out.from.push_back(word);
      continue;
    }
    in_from = false;
    const std::string key = WordKey(word);
    const LeagueWordRow* row = nullptr;
    std::string value;
    for (const LeagueWordRow& r : kLeagueWords) {
      const std::string name = r.name;
      const bool is_key = name.back() == '=';
      // Key rows match by prefix and the others exactly, and the first row in table order wins.
      // The value is cut from `word` rather than `key`, so it keeps its case.
      if (is_key ? key.rfind(name, 0) == 0 : key == name) {
        row = &r;
        if (is_key) value = word.substr(word.find('=') + 1);
        break;
      }
    }
    if (!row) {
      // Only the first unusable word is kept; later ones are dropped without a trace.
      if (out.error.empty()) out.error = word;
      continue;
    }
    // A repeated word overwrites the earlier value, except FROM=, which adds to it. SECURE= with
    // anything but "1" after trimming gives false.
    row->apply(&out, value);
    in_from = std::string(row->name) == "FROM=";
  }
  // An environment variable that is not set leaves the field empty.
  if (out.outbound.empty()) out.outbound = FromEnvironment("QD_OUTBOUND");
  if (out.inbound.empty()) out.inbound = FromEnvironment("QD_INBOUND");
  return out;
}

}  // namespace qd
