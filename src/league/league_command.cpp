#include "league/league_command.h"

#include "league/league_carry.h"
#include "league/league_merge.h"
#include "league/league_receive.h"
#include "league/league_round.h"
#include "league/league_send.h"
#include "league/league_words.h"

namespace qd {
namespace {

// The league run. On the hub of a league whose systems have addresses it
// is the end of a round: the ledger is renewed and the results queued.
int RunLeague(const std::string& outbound) {
  CarriedLeague league = ReadCarriedLeague();
  if (league.this_node != kHubNode || !league.Address(kHubNode)) {
    ProcessLeague();
    return 0;
  }
  try {
    RoundLedger ledger;
    return RunLeagueRound(league, ledger, outbound);
  } catch (const CarryError& e) {
    LeagueNote(std::string("IBBS: ") + e.what());
    return 1;
  }
}

}  // namespace

int RunLeagueCommand(const std::vector<std::string>& command_words) {
  LeagueWords words = ParseLeagueWords(command_words);
  if (!words.error.empty()) {
    LeagueNote("IBBS: unknown word \"" + words.error +
               "\"; the words after IBBS are SEND, RECEIVE, OUTBOUND=, INBOUND=, FILE=, SECURE= and FROM=.");
    return 1;
  }
  switch (words.action) {
    case LeagueAction::kSend: return SendNodeScores(words.outbound);
    case LeagueAction::kReceive: return ReceiveLeagueFile(words);
    case LeagueAction::kRun: break;
  }
  return RunLeague(words.outbound);
}

}  // namespace qd
