/*
 * Runs one hand at the table. BetStage reads keys until the deal, which takes the bet from the
 * score and draws cards 1 to 5. HoldStage then marks cards, and the second DealOrDraw draws the
 * replacements, names the hand and pays it through SettleHand. TableState's first_deal_pending
 * chooses DealOrDraw's branch, so it must be true for the deal and cleared before the draw. Keys
 * that are not play keys go to the caller's handler, which may end the hand at either stage. The
 * score is the bank, changed in place.
 */
#include "poker/hand_play.h"

#include <string>

#include "common/colours.h"
#include "common/text.h"
#include "door/input.h"
#include "door/screen.h"
#include "door/terminal.h"
#include "poker/bets.h"
#include "poker/card_face.h"
#include "poker/deck.h"
#include "poker/evaluate.h"

namespace qd {

using namespace colour;

namespace {

// Labels and bet amounts: normal and selected foregrounds.
constexpr int kNormal = kLightGreen;
constexpr int kSelected = kLightRed;
constexpr int kLabelBackground = kCyan;

constexpr int kBankRow = 8, kBankCol = 11, kBankWidth = 15;
constexpr int kBetRow = 9;
constexpr int kNameRow = 1, kNameCol = 40, kNameWidth = 30;
constexpr int kWinRow = 21, kWinCol = 50, kWinWidth = 9;
constexpr int kMessageCol = 1, kMessageWidth = 32;
constexpr int kSideCol = 77;      // the screens' side strip
constexpr int kBoxCol = 5, kBoxWidth = 25;  // the screens' instruction box

std::string Spaces(int n) { return std::string(n, ' '); }

// Example: 5 gives "05"; 10 and above print as they are.
std::string TwoDigits(int n) { return n < 10 && n >= 0 ? "0" + std::to_string(n) : std::to_string(n); }

// Text centred as the table centres its name and win: column
// 60 - (length + extra) / 2, rounded half to even.
int CentredColumn(const std::string& text, int extra) {
  // Since 60 - (len + extra) / 2 equals (120 - len - extra) / 2, the 15-character "A Pair Of
  // Kings" with an extra of 10 gives 95 / 2 = 47.5, rounded to the even 48.
  return static_cast<int>(RoundHalfEvenDiv(120 - static_cast<std::int64_t>(text.size()) - extra, 2));
}

// A mono display shows every foreground as grey or white on black, so the
// selected label and bet would look like the others: there they are drawn
// reversed, black on light grey.
bool MonoDisplay() { return TheWriterState().display_mode == kMonoDisplay; }
int SelectedForeground() { return MonoDisplay() ? kBlack : kSelected; }
int SelectedBackground(int colour_background) { return MonoDisplay() ? kGrey : colour_background; }

// The bet amount with its leading space; reversed, the digits alone.
void WriteBetAmount(bool selected) {
  const TableState& table = TheTableState();
  const std::string amount = std::to_string(table.bet_amount);
  if (selected && MonoDisplay())
    PrintAt(amount, kBetRow, table.bet_column, SelectedForeground(), SelectedBackground(kBlack));
  else
    PrintAt(" " + amount, kBetRow, table.bet_column - 1, selected ? kSelected : kNormal, kBlack);
}

void SelectBet(int index) {
  TableState& table = TheTableState();
  table.bet_index = static_cast<std::int16_t>(index);
  table.bet_amount = BetChoiceOf(index).amount;
  table.bet_column = BetChoiceOf(index).column;
  // The bet is kept as Money, so DealOrDraw and SettleHand compare and pay with it directly.
  table.bet = MoneyFromUnits(table.bet_amount);
}

void ChangeBet(bool raise, Money score) {
  WriteBetAmount(false);
  // The old amount is rewritten unselected before the index changes, because WriteBetAmount reads
  // the table's current amount and column.
  SelectBet(raise ? RaiseBetIndex(TheTableState().bet_index, score) : LowerBetIndex(TheTableState().bet_index, score));
  WriteBetAmount(true);
}

void SetCursor(int card) {
  TableState& table = TheTableState();
  table.cursor = static_cast<std::int16_t>(card);
  // Card 1 gives 43 and card 5 gives 67.
  table.label_column = static_cast<std::int16_t>(43 + 6 * (card - 1));
}

void WriteLabel(int card, bool selected) {
  const bool discard = TheTableState().hold_state[card - 1] == kDiscard;
  // Example: card 3's label goes at column 43 + 12 - 1 = 54.
  PrintAt(discard ? "DISC" : "HOLD", kLabelRow, 43 + 6 * (card - 1) - 1, selected ? SelectedForeground() : kNormal,
          selected ? SelectedBackground(kLabelBackground) : kLabelBackground);
}

void MoveCursor(int step) {
  WriteLabel(TheTableState().cursor, false);
  int card = TheTableState().cursor + step;
  // The cursor wraps: left from card 1 goes to 5, and right from 5 goes to 1.
  if (card < 1) card = 5;
  if (card > 5) card = 1;
  SetCursor(card);
  WriteLabel(card, true);
}

void ToggleHold() {
  std::int16_t& state = TheTableState().hold_state[TheTableState().cursor - 1];
  state = state == kHold ? kDiscard : kHold;
  WriteLabel(TheTableState().cursor, true);
}

void BlankColumn(int col, int first_row, int last_row, int width) {
  for (int row = first_row; row <= last_row; ++row) {
    PrintAt(Spaces(width), row, col, kBlack, kBlack);
  }
}

void BlankRows(int col, int first_row, int last_row, int width) {
  for (int row = first_row; row <= last_row; ++row) PrintAt(Spaces(width), row, col, kUnchanged, kBlack);
}

void EraseHandName() { PrintAt(Spaces(kNameWidth), kNameRow, kNameCol, kBlack, kBlack); }

// Steps shared by the deal, the draw and the hold-stage redraw: the side
// strip is cleared before the cards and the deal's screens come after them.
void ShowScreensBeforeCards() {
  BlankColumn(kSideCol, 5, 14, 3);
  ShowScreen(Screen::kDealStrip, false);
}

void ShowScreensAfterCards() {
  BlankColumn(kSideCol, 16, 22, 3);
  ShowScreen(Screen::kDealStripLow, false);
  ShowScreen(Screen::kHoldLabels, false);
  // The screen draws the first label selected in colour; mono needs it reversed.
  if (MonoDisplay()) WriteLabel(TheTableState().cursor, true);
  BlankRows(kBoxCol, 14, 17, kBoxWidth);
  ShowScreen(Screen::kHoldKeys, false);
}

void RefuseBet() {
  PrintAt("You don't have enough money", 20, 2, kYellow, kBlack);
  PrintAt("to bet this amount. Please", 21, 2, kYellow, kBlack);
  PrintAt("select a lower amount.", 22, 2, kYellow, kBlack);
  Pause(3, true);
  BlankRows(kMessageCol, 19, 23, kMessageWidth);
}

void DrawReplacements() {
  HandSlots& slots = TheHandSlots();
  // Replacements come from deck positions 6 onward, in card order: discarding cards 2 and 4 gives
  // card 2 position 6 and card 4 position 7.
  int next = 5;
  for (int card = 1; card <= 5; ++card) {
    if (TheTableState().hold_state[card - 1] != kDiscard) continue;
    ++next;
    DrawCard(next, kCardRow, CardColumn(card));
    // The slot takes the new position and rank so that EvaluateHand sees the replacement card.
    slots[card] = HandSlot{static_cast<std::int16_t>(next), TheDeck()[next].rank};
  }
}

void NameTheHand() {
  HandSlots& slots = TheHandSlots();
  // EvaluateHand sorts the slots, so slot 1 then holds the highest rank that NameHand uses.
  const std::int16_t value = EvaluateHand(slots, TheDeck());
  EraseHandName();
  const HandName named = NameHand(value, slots[1].rank);
  // Stored for SettleHand, which pays by this code and then resets it to 0.
  TheTableState().payout_code = named.payout_code;
  PrintAt(named.name, kNameRow, CentredColumn(named.name, 10), kYellow, kBlack);
}

// The hold-stage key wait; returns when the hand is paid or left.
HandEnd HoldStage(Money& score, const TableKeyHandler& other_keys) {
  for (;;) {
    EraseHandName();
    Key key = Upper(WaitKey(kAnyKey));
    while (key == Key('7') || key == Key('9')) {
      ToggleHold();
      key = Upper(WaitKey(kAnyKey));
    }
    if (key == Key(' ') || key == Key('5')) {
      // Cleared first so that DealOrDraw takes the draw branch.
      TheTableState().first_deal_pending = false;
      SetCursor(1);
      DealOrDraw(score);
      return HandEnd::kPaid;
    }
    if (key == Key('4') || key == Key('6')) {
      MoveCursor(key == Key('4') ? -1 : 1);
    } else if (other_keys(key, TableStage::kHoldStage) == KeyOutcome::kLeaveHand) {
      return HandEnd::kLeft;
    }
  }
}

}  // namespace


int CardColumn(int card) { return 41 + 6 * (card - 1); }

void ShowBank(Money score) {
  std::string text = GroupThousands(std::to_string(MoneyToUnits(score)));
  // Text longer than 15 characters is written whole, unpadded.
  if (text.size() < kBankWidth) text.insert(0, kBankWidth - text.size(), ' ');
  PrintAt(text, kBankRow, kBankCol, kBlack, kGrey);
}

void ResetBet() {
  SelectBet(1);
  SetCursor(1);
  // The 1 goes straight at bet 1's column 11, without a leading space, in the selected colours.
  PrintAt("1", kBetRow, 11, SelectedForeground(), SelectedBackground(kBlack));
  TheTableState().first_deal_pending = true;
}

void StartHand() {
  TheTableState().first_deal_pending = true;
  NewShuffledDeck(TheWriterState().display_mode);
}

void ShowHandNumber(int hands_played, int hands_per_day) {
  PrintAt(TwoDigits(hands_played), 6, 17, kWhite, kBlack);
  PrintAt("OF", 6, 20, kYellow, kBlack);
  PrintAt(TwoDigits(hands_per_day), 6, 23, kWhite, kUnchanged);
}

void ShowSelectedBet() { WriteBetAmount(true); }

HandEnd BetStage(Money& score, const TableKeyHandler& other_keys) {
  LoadHandSlots(TheDeck(), TheHandSlots());
  for (;;) {
    const Key key = Upper(WaitKey(kAnyKey));
    if (key == Key(' ') || key == Key('5')) {
      TheTableState().hold_state.fill(kHold);
      SetCursor(1);
      // A refused deal stays in this loop to wait for a lower bet; a dealt hand goes on to the
      // hold stage, whose result ends the hand.
      if (DealOrDraw(score) == DealResult::kDealt) return HoldStage(score, other_keys);
    } else if (key == Key('2') || key == Key('8')) {
      ChangeBet(key == Key('8'), score);
    } else if (other_keys(key, TableStage::kBetStage) == KeyOutcome::kLeaveHand) {
      return HandEnd::kLeft;
    }
  }
}

DealResult DealOrDraw(Money& score) {
  ShowScreensBeforeCards();
  const bool deal = TheTableState().first_deal_pending;
  if (deal) {
    // Example: a score of 40 refuses the bet of 50; no cards are drawn and first_deal_pending
    // stays true.
    if (score < TheTableState().bet) {
      RefuseBet();
      return DealResult::kRefused;
    }
    score -= TheTableState().bet;
    ShowBank(score);
    for (int card = 1; card <= 5; ++card) DrawCard(card, kCardRow, CardColumn(card));
  } else {
    DrawReplacements();
  }
  ShowScreensAfterCards();
  // After the deal the hand waits in the hold stage; only the draw goes on to naming and payment.
  if (deal) return DealResult::kDealt;
  BlankRows(kBoxCol, 14, 17, kBoxWidth);
  ShowScreen(Screen::kBetKeys, false);
  ShowScreen(Screen::kWinCaption, false);
  NameTheHand();
  SettleHand(score);
  return DealResult::kSettled;
}

void SettleHand(Money& score) {
  TableState& table = TheTableState();
  // Example: a full house on a bet of 10 wins 10 × 150 = 1500 units. No payout adds 0 but still
  // shows the win.
  table.win = static_cast<std::int32_t>(MoneyToUnits(table.bet)) * PayoutMultiplier(table.payout_code);
  score += MoneyFromUnits(table.win);
  PrintAt(Spaces(kWinWidth), kWinRow, kWinCol, kBlack, kBlack);
  const std::string text = " " + std::to_string(table.win);
  PrintAt(text, kWinRow, CentredColumn(text, 12), kYellow, kBlack);
  ShowBank(score);
  // Cleared after display, so the next hand starts with no win and no code.
  table.win = 0;
  table.payout_code = 0;
}

void RedrawHeldHand() {
  ShowScreensBeforeCards();
  for (int card = 1; card <= 5; ++card) {
    // In the hold stage the slots still hold the positions loaded at the bet stage.
    DrawCard(TheHandSlots()[card].position, kCardRow, CardColumn(card));
  }
  ShowScreensAfterCards();
  // Every label is rewritten, with the cursor's label selected, so the hold and discard marks are
  // drawn again.
  for (int card = 1; card <= 5; ++card) WriteLabel(card, card == TheTableState().cursor);
}

}  // namespace qd
