// One hand of draw poker at the table: the bet stage (choosing one of five
// bets), the deal that takes the bet from the bank, the hold stage (marking
// cards to hold or discard), the draw, and the payout by the hand's
// category. Keys that are not play keys go to a handler the table gives.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "common/money.h"
#include "door/console/key.h"

namespace qd {

enum HoldState : std::int16_t { kHold = 1, kDiscard = 2 };

struct TableState {
  std::int16_t bet_index = 1;    // 1 to 5
  std::int16_t bet_amount = 1;   // 1, 5, 10, 50 or 100
  std::int16_t bet_column = 11;  // where the amount stands on row 9, plus 1
  Money bet = MoneyFromUnits(1);
  bool first_deal_pending = true;
  std::array<std::int16_t, 5> hold_state{kHold, kHold, kHold, kHold, kHold};  // cards 1 to 5
  std::int16_t cursor = 1;         // the card whose label is selected
  std::int16_t label_column = 43;  // follows the cursor
  std::int32_t win = 0;
  std::int16_t payout_code = 0;
};

TableState& TheTableState();  // the run's (run_state.h)

// Where the hand stands when a key that is not a play key arrives.
enum class TableStage { kBetStage, kHoldStage };
// What such a key did: nothing that ends the hand (wait for the next key),
// or it left the hand for a new table set-up.
enum class KeyOutcome { kContinue, kLeaveHand };
using TableKeyHandler = std::function<KeyOutcome(Key key, TableStage stage)>;

// How a hand ended: paid, or left by a table key (a redraw).
enum class HandEnd { kPaid, kLeft };

// The bank: the score in whole units with thousands commas, right-aligned
// in 15 characters at row 8, column 11.
void ShowBank(Money score);
// Bet 1 selected and shown; a new hand's deal pending.
void ResetBet();
// A new shuffled deck; the first deal pending.
void StartHand();
// "05 OF 20" at row 6.
void ShowHandNumber(int hands_played, int hands_per_day);
// The current bet amount in the selected colours.
void ShowSelectedBet();

// Plays the hand from the bet stage: loads the hand slots from the top of
// the deck and waits for the bet-stage keys. `score` is the bank.
HandEnd BetStage(Money& score, const TableKeyHandler& other_keys);

// What DealOrDraw did.
enum class DealResult { kRefused, kDealt, kSettled };
// The deal (while the first deal is pending) or the draw, evaluation and
// payout.
DealResult DealOrDraw(Money& score);
// Pays the hand by its payout code and shows the win and the bank.
void SettleHand(Money& score);

// Draws the hand in the hold stage again as it stands on an empty board:
// the deal's screens, the five cards and their hold labels.
void RedrawHeldHand();

// Screen positions the table writes at.
inline constexpr int kCardRow = 4;
inline constexpr int kLabelRow = 8;
int CardColumn(int card);  // 41, 47, 53, 59, 65

}  // namespace qd
