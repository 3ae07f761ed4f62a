// One caller's visit, scripted with random choices: the caller reads the
// screen as a person would (the bank on the table, the calendar's open days,
// the prompts) and answers. The visit may be cut short by a hang-up or a
// SIGKILL at a chosen step; what the caller saw is kept for the ledger.
#include <signal.h>

#include <cctype>
#include <functional>
#include <thread>

#include "poker/evaluate.h"
#include "stress/stress.h"

namespace qd::test::stress {
namespace {

// How long the caller waits for the game's answer to a key: a step may wait
// for other nodes, 25 one-second retries of a locked file or 15 seconds of
// another node's day maintenance, on a machine that runs every node.
constexpr Duration kAnswerWait{60000};
// A caller left sitting until the time limit ends the visit.
constexpr Duration kCutoffWait{90000};

// The caller's choice of bet: the light red amount on row 9.
constexpr int kBetColumns[] = {11, 14, 17, 21, 25};
constexpr int kBetAmounts[] = {1, 5, 10, 50, 100};
constexpr int kSelectedBet = 12;

struct VisitOver {};  // the visit ended; the result says how

struct ScriptFailure {
  std::string what;
};

// The reasons a visit cut at a random moment may have ended with: the key
// in flight may have closed the door before the cut.
const std::set<std::string> kAnyEnding = {"Carrier Dropped",      "Normal Exit",
                                          "Quit Before Playing",  "Already Played Today",
                                          "Selected No, To Time Adjustment", "Time Limit Exceeded"};

// What a key just sent may do to the bank before the game shows it.
enum class KeyEffect { kNone, kPlay, kDeal, kDraw };

struct Marker {
  std::string name;
  std::function<bool(const Screen&)> seen;
};

Marker Text(std::string text) {
  return {text, [text](const Screen& s) { return s.Contains(text); }};
}

int HandNumber(const Screen& s) {
  const std::string n = s.Text(6, 17, 2);
  if (s.Text(6, 20, 2) != "OF" || n.size() != 2 || !isdigit(n[0]) || !isdigit(n[1])) return 0;
  return std::stoi(n);
}

// The amount of the bet the caller has chosen; 0 while none is shown.
int SelectedBetOn(const Screen& s) {
  for (size_t i = 0; i < std::size(kBetColumns); ++i)
    if (s.At(9, kBetColumns[i]).fg == kSelectedBet) return kBetAmounts[i];
  return 0;
}

// The bet stage of a hand: the board is complete and waits for a bet (and
// for the end of a minutes-remaining warning, whose pause a key ends).
bool AtBetStage(const Screen& s) {
  return HandNumber(s) > 0 && SelectedBetOn(s) > 0 && s.Contains("Lower/Raise Bet") &&
         !s.Contains("Hold Or Discard") && !s.Contains("Bankrupted") && !s.Contains("Quit Game") &&
         !s.Contains("Minutes Remaining");
}

Marker BetStage(int hand = 0) {
  return {"the bet stage of hand " + std::to_string(hand),
          [hand](const Screen& s) { return AtBetStage(s) && (hand == 0 || HandNumber(s) == hand); }};
}

class CallerVisit {
 public:
  explicit CallerVisit(const VisitPlan& plan)
      : plan_(plan),
        rng_(plan.seed),
        game_({.dir = plan.dir,
               .term = "ansi",
               .charset = Charset::Cp437,
               .faketime = plan.faketime,
               .env = {{kNodeVariable, std::to_string(plan.node)}}}) {}

  VisitResult Run() {
    game_.Start();
    try {
      Welcome();
      if (plan_.sit_until_cutoff) SitUntilCutOff();
      StartMenu();
      Fail("the script ran out of steps");
    } catch (const VisitOver&) {
    } catch (const ScriptFailure& failure) {
      result_.ending = Ending::kFailed;
      result_.failure = "node " + std::to_string(plan_.node) + ", " + plan_.caller + ", step " +
                        std::to_string(step_) + ": " + failure.what;
    }
    return result_;
  }

 private:
  // ---- Random choices ------------------------------------------------------------

  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

  // ---- Keys, waits and the cut ----------------------------------------------------

  // Sends the keys of the script's next step, unless the visit is cut here.
  // `loads`: from this key on the game may look up the caller's record.
  void Step(const std::string& keys, KeyEffect effect = KeyEffect::kNone, int bet = 0,
            bool loads = false) {
    ++step_;
    if (plan_.cut != Cut::kNone && step_ == plan_.cut_step) CutHere(keys, effect, bet, loads);
    if (loads) result_.maybe_loaded = true;
    game_.Send(keys);
  }

  [[noreturn]] void CutHere(const std::string& keys, KeyEffect effect, int bet, bool loads) {
    const bool random = plan_.cut == Cut::kRandomDrop || plan_.cut == Cut::kRandomKill;
    const bool drop = plan_.cut == Cut::kQuietDrop || plan_.cut == Cut::kRandomDrop;
    std::set<std::int64_t> in_flight;
    if (random) {
      if (loads) result_.maybe_loaded = true;
      game_.Send(keys);
      in_flight = InFlight(effect, bet);
      std::this_thread::sleep_for(std::chrono::microseconds(Pick(0, 150000)));
    } else {
      (void)game_.WaitForQuiet(Duration(200), kAnswerWait);
    }
    if (drop) {
      game_.HangUp();
    } else {
      game_.Kill(SIGKILL);
    }
    testing::AssertionResult ended = game_.WaitForExit(kAnswerWait);
    if (!ended) Fail(std::string("after the ") + CutName(plan_.cut) + ": " + ended.message());
    if (drop) {
      if (game_.exit_code() != 0) Fail("a dropped caller's game ended " + game_.State());
      // The game saves what it holds: the bank last shown, or what a key
      // still in flight made of it. Before any table the money is unchanged.
      if (result_.bank) {
        result_.keep_prior = false;
        result_.saved = in_flight;
        result_.saved.insert(*result_.bank);
      } else {
        result_.saved.insert(in_flight.begin(), in_flight.end());
      }
      if (random) {
        result_.maybe_reasons = kAnyEnding;
      } else {
        result_.log_reason = "Carrier Dropped";
      }
      result_.ending = Ending::kDropped;
    } else {
      // A key still in flight may have ended the visit before the kill.
      const bool ended_first = random && game_.exit_code() == 0;
      if (game_.exit_signal() != SIGKILL && !ended_first) Fail("a killed game ended " + game_.State());
      // A save the last keys asked for may have been under way.
      if (random) {
        if (result_.bank) result_.saved.insert(*result_.bank);
        result_.saved.insert(in_flight.begin(), in_flight.end());
        result_.maybe_reasons = kAnyEnding;
      }
      result_.ending = Ending::kKilled;
    }
    if (random && step_ == feedback_confirm_step_) result_.feedback.back().maybe = true;
    throw VisitOver{};
  }

  // The banks a key in flight can leave in memory.
  std::set<std::int64_t> InFlight(KeyEffect effect, int bet) const {
    std::set<std::int64_t> out;
    if (effect == KeyEffect::kPlay) out.insert(500);  // a bankrupt player's fresh money
    if (!result_.bank) return out;
    if (effect == KeyEffect::kDeal) out.insert(*result_.bank - bet);
    if (effect == KeyEffect::kDraw)
      for (int code = 0; code < kPayoutCodes; ++code)
        out.insert(*result_.bank + static_cast<std::int64_t>(bet) * PayoutMultiplier(code));
    return out;
  }

  [[noreturn]] void Fail(const std::string& what) {
    throw ScriptFailure{what + "\n" + game_.console().Describe()};
  }

  // Waits for the first of `markers`; returns its index. A game ended by
  // the time limit meanwhile closes the visit.
  size_t WaitAny(const std::vector<Marker>& markers, Duration timeout = kAnswerWait) {
    size_t found = markers.size();
    testing::AssertionResult seen = game_.WaitForScreen(
        [&](const Screen& s) {
          for (size_t i = 0; i < markers.size(); ++i) {
            if (markers[i].seen(s)) {
              found = i;
              return true;
            }
          }
          return false;
        },
        "a known screen", timeout);
    if (seen) return found;
    if (!game_.running() && Received("Time Limit Reached")) ClosedByTimeLimit();
    std::string names;
    for (const Marker& m : markers) names += (names.empty() ? "" : " | ") + m.name;
    Fail("expected " + names + ": " + seen.message());
  }

  void WaitFor(const Marker& marker, Duration timeout = kAnswerWait) { WaitAny({marker}, timeout); }

  void WaitGone(const std::string& text) {
    WaitFor({"no \"" + text + "\"", [text](const Screen& s) { return !s.Contains(text); }});
  }

  bool Received(const std::string& text) {
    return game_.console().received().find(text) != std::string::npos;
  }

  // The game closes the door: the closing lines, status 0.
  [[noreturn]] void ExpectClosing(const std::string& reason, bool saves) {
    testing::AssertionResult ended = game_.WaitForExit(kAnswerWait);
    if (!ended) Fail("expected the door to close (" + reason + "): " + ended.message());
    if (game_.exit_code() != 0) Fail("the game ended " + game_.State() + " (" + reason + ")");
    if (!Received("Closing the")) Fail("no closing lines (" + reason + ")");
    result_.ending = Ending::kClosed;
    result_.log_reason = reason;
    if (saves) Saved();
    throw VisitOver{};
  }

  [[noreturn]] void ClosedByTimeLimit() { ExpectClosing("Time Limit Exceeded", true); }

  // A save of the record has certainly happened with the bank last shown.
  void Saved() {
    if (!result_.bank) return;
    result_.keep_prior = false;
    result_.saved = {*result_.bank};
  }

  std::int64_t ReadBank() {
    std::string text = game_.screen().Text(8, 11, 15);
    std::string digits;
    for (char c : text) {
      if (isdigit(static_cast<unsigned char>(c))) {
        digits += c;
      } else if (c != ' ' && c != ',') {
        Fail("the bank reads \"" + text + "\"");
      }
    }
    if (digits.empty()) Fail("no bank on the table");
    std::int64_t bank = std::stoll(digits);
    result_.bank = bank;
    if (!result_.first_bank) result_.first_bank = bank;
    return bank;
  }

  int SelectedBet() {
    const int bet = SelectedBetOn(game_.screen());
    if (bet == 0) Fail("no bet is selected");
    return bet;
  }

  // ---- The script ------------------------------------------------------------------

  void Welcome() {
    const size_t w = WaitAny({Text("Press Any Key"), Text("Play anyway?")}, kAnswerWait);
    if (w == 1) {
      // The node must be free by midnight: the caller is asked to go on.
      if (Chance(0.15)) {
        Step("n");
        ExpectClosing("Selected No, To Time Adjustment", false);
      }
      Step("y", KeyEffect::kNone, 0, true);
    } else {
      Step(" ", KeyEffect::kNone, 0, true);
    }
    WaitForStartMenu();
    result_.reached_menu = true;
    if (plan_.at_start_menu) plan_.at_start_menu();
  }

  void WaitForStartMenu() {
    WaitFor({"the start menu",
             [](const Screen& s) {
               return s.Contains("Back To The BBS") && s.Contains("Press the key of your choice") &&
                      !s.Contains("Leave the game");
             }},
            kAnswerWait);
  }

  void StartMenu() {
    for (int action = 0; action < 6; ++action) {
      const double r = std::uniform_real_distribution<double>(0, 1)(rng_);
      if (r < 0.55 || action == 5) Play();
      if (r < 0.70) {
        ScoresFromStart();
      } else if (r < 0.80) {
        LeaveFeedback();
        WaitForStartMenu();
      } else if (r < 0.88) {
        Step("4");
        WaitFor(Text("Leave the game without playing a hand?"));
        Step("n");
        WaitForStartMenu();
      } else {
        Step("4");
        WaitFor(Text("Leave the game without playing a hand?"));
        Step("y");
        ExpectClosing("Quit Before Playing", false);
      }
    }
  }

  void ScoresFromStart() {
    Step("2");
    WaitFor(Text("Done With The Scores"));
    for (int n = Pick(1, 2); n > 0; --n) ScoresChoice(false);
    Step("5");
    WaitForStartMenu();
  }

  // One choice of the scores menu, back at the menu afterwards.
  void ScoresChoice(bool after_play) {
    const int choice = Pick(1, 4);
    if (choice == 3 && !plan_.month_archived) return;
    Step(std::to_string(choice));
    WaitGone("Done With The Scores");
    if (choice == 1) {
      WaitFor(Text("Quorrel Draw Score Card"));
      if (after_play) Saved();  // the score card saves the record first
    }
    if (choice == 3) {
      WaitFor(Text("Choose A Month"));
      Step("C");  // March
      WaitGone("Choose A Month");
      // The end of the list leads back to the months, an abort to the menu.
      if (Pages({"Choose A Month", "Done With The Scores"}) == 1) return;
      Step("Q");
      WaitGone("Choose A Month");
    }
    Pages({"Done With The Scores"});
  }

  // Answers the paging prompts of a list until one of `back` shows again;
  // returns which.
  size_t Pages(const std::vector<std::string>& back) {
    std::vector<Marker> markers = {Text("[C]ontinue"), Text("Press any key to continue..."), Text("for More"),
                                   Text("Press Any Key to continue")};
    for (const std::string& b : back) markers.push_back(Text(b));
    for (;;) {
      const size_t k = WaitAny(markers);
      if (k >= 4) return k - 4;
      // The next page may show the same prompt at the same place: wait for
      // the page to change rather than for the prompt to go.
      const bool may_abort = k == 0 || k == 2;
      StepAndWaitChange(may_abort && Chance(0.2) ? "A" : "c");
    }
  }

  // Sends the keys and waits until the screen is no longer what it was.
  void StepAndWaitChange(const std::string& keys) {
    const std::string before = game_.screen().Dump();
    Step(keys);
    WaitFor({"another screen", [before](const Screen& s) { return s.Dump() != before; }});
  }

  void LeaveFeedback() {
    Step("F");
    WaitFor(Text("Up to 14 lines."));
    Feedback message;
    message.caller = plan_.caller;
    const char* const words[] = {"cards", "jokers", "the bank", "a full house", "more hands", "thanks"};
    for (int i = Pick(1, 3); i > 0; --i) {
      message.lines.push_back(plan_.tag + "-" + std::to_string(result_.feedback.size() + 1) + "-" +
                              std::to_string(message.lines.size() + 1) + " " + words[Pick(0, 5)]);
    }
    std::string typed;
    for (const std::string& line : message.lines) typed += line + "\r";
    Step(typed + "\r");
    WaitFor(Text("Send FeedBack to the Sysop?"));
    const bool send = Chance(0.85);
    result_.feedback.push_back(message);
    Feedback& kept = result_.feedback.back();
    if (send) {
      feedback_confirm_step_ = step_ + 1;
      Step("y");
      WaitFor(Text("Feed Back Info written."));
      kept.sent = true;
      WaitGone("Feed Back Info written.");
    } else {
      Step("n");
      WaitGone("Send FeedBack to the Sysop?");
    }
  }

  [[noreturn]] void Play() {
    Step("1", KeyEffect::kPlay);
    const size_t w = WaitAny({BetStage(), Text("Missed Days?"), Text("Days Ahead?"), Text("Come Back Tomorrow"),
                              Text("See the scores before")},
                             kAnswerWait);
    if (w == 0) {
      ReadBank();
      Table();
    }
    if (w == 3) PlayedToday();
    if (w == 4) EndPrompt();
    came_back_ = true;
    ExtraDayOffer();
  }

  [[noreturn]] void PlayedToday() {
    (void)game_.WaitForQuiet(Duration(300), kAnswerWait);
    Step("c");
    ExpectClosing("Already Played Today", false);
  }

  // The hands of one table, until the day's hands are over.
  [[noreturn]] void Table() {
    for (;;) {
      const int hand = HandNumber(game_.screen());
      if (Chance(0.04)) QuitPrompt();
      if (Chance(0.03)) {
        LeaveFeedback();
        WaitFor(BetStage(hand));
      }
      // Bets above 1 while the bank allows every bet.
      for (int raises = Chance(0.5) ? 0 : Pick(1, 4); raises > 0 && ReadBank() >= 100; --raises) {
        const int before = SelectedBet();
        Step("8");
        WaitFor({"another bet", [before](const Screen& s) {
                   const int now = SelectedBetOn(s);
                   return now != 0 && now != before;
                 }});
      }
      // A bet chosen while the bank was larger is lowered first; the game
      // would refuse it.
      while (SelectedBet() > *result_.bank) {
        const int before = SelectedBet();
        Step("2");
        WaitFor({"a lower bet", [before](const Screen& s) {
                   const int now = SelectedBetOn(s);
                   return now != 0 && now != before;
                 }});
      }
      const int bet = SelectedBet();
      Step(" ", KeyEffect::kDeal, bet);
      WaitFor(Text("Hold Or Discard"));
      ReadBank();
      ++result_.hands;
      if (Chance(0.04)) QuitPrompt();
      std::string keys;
      for (int n = Pick(0, 5); n > 0; --n) keys += "4679"[Pick(0, 3)];
      Step(keys + " ", KeyEffect::kDraw, bet);
      const size_t w = WaitAny({BetStage(hand + 1), Text("Game Finished.")});
      ReadBank();
      if (w == 1) GameFinished();
    }
  }

  // "Q" at the table: sometimes back to the hand, otherwise the end prompt.
  void QuitPrompt() {
    Step("q");
    WaitFor(Text("Quit Game"));
    if (Chance(0.5)) {
      Step("n");
      WaitGone("Quit Game");
      return;
    }
    Step("y");
    WaitFor(Text("See the scores before"));
    EndPrompt();
  }

  [[noreturn]] void GameFinished() {
    const bool bankrupt = game_.screen().Contains("Bankrupted!");
    Step("c");
    if (bankrupt) {
      WaitFor(Text("See the scores before"));
      EndPrompt();
    }
    const size_t w = WaitAny({Text("Missed Days?"), Text("Days Ahead?"), Text("See the scores before")}, kAnswerWait);
    Saved();  // the end of the day's hands saves the record
    if (w == 2) EndPrompt();
    ExtraDayOffer();
  }

  // The calendar's question whether to take an extra day.
  [[noreturn]] void ExtraDayOffer() {
    if (Chance(0.35)) {
      Step("n");
      if (came_back_) ExpectClosing("Already Played Today", false);
      WaitFor(Text("See the scores before"));
      EndPrompt();
    }
    Step("y");
    WaitFor(Text("Enter Day Number:"));
    const std::vector<int> open = OpenDays();
    if (open.empty() || Chance(0.08)) {
      Step("0\r");
      WaitFor(Text("See the scores before"));
      EndPrompt();
    }
    Step(std::to_string(open[Pick(0, static_cast<int>(open.size()) - 1)]) + "\r");
    // Taking the day saves the record; a new table begins.
    WaitFor(BetStage(1), kAnswerWait);
    ReadBank();
    Saved();
    ++result_.extra_days;
    Table();
  }

  // Days the calendar marks open ("O"), which the caller may choose.
  std::vector<int> OpenDays() {
    std::vector<int> days;
    const Screen& s = game_.screen();
    for (int row = 6; row <= 16; row += 2) {
      for (int col = 20; col <= 56; col += 6) {
        const std::string cell = s.Text(row, col, 4);
        if (cell.size() == 4 && cell[3] == 'O' && cell[2] == ' ' && isdigit(static_cast<unsigned char>(cell[1])))
          days.push_back(std::stoi(cell.substr(0, 2)));
      }
    }
    return days;
  }

  // "See the scores before you leave?"
  [[noreturn]] void EndPrompt() {
    if (Chance(0.4)) {
      Step("y");
      WaitFor(Text("Done With The Scores"));
      for (int n = Pick(0, 2); n > 0; --n) ScoresChoice(true);
      Step("5");
    } else {
      Step("n");
    }
    ExpectClosing("Normal Exit", true);
  }

  // A late caller stays at the table until the node's time runs out.
  [[noreturn]] void SitUntilCutOff() {
    Step("1", KeyEffect::kPlay);
    const size_t w = WaitAny({BetStage(), Text("Missed Days?"), Text("Days Ahead?"), Text("Come Back Tomorrow")},
                             kAnswerWait);
    if (w == 0) ReadBank();
    testing::AssertionResult ended = game_.WaitForExit(kCutoffWait);
    if (!ended) Fail(std::string("the time limit did not end the visit: ") + ended.message());
    if (Received("Time Limit Reached")) ClosedByTimeLimit();
    if (w == 3) ExpectClosing("Already Played Today", false);
    Fail("the visit ended without the time limit");
  }

  const VisitPlan& plan_;
  std::mt19937_64 rng_;
  Session game_;
  VisitResult result_;
  int step_ = 0;
  int feedback_confirm_step_ = 0;
  bool came_back_ = false;
};

}  // namespace

VisitResult RunCallerVisit(const VisitPlan& plan) { return CallerVisit(plan).Run(); }

bool RunLeagueJob(const std::string& dir, const std::string& faketime, int kill_after_ms,
                  std::string* failure) {
  Session run({.dir = dir, .args = {"IBBS"}, .faketime = faketime});
  run.Start();
  if (kill_after_ms >= 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kill_after_ms));
    run.Kill(SIGKILL);
  }
  testing::AssertionResult ended = run.WaitForExit(kAnswerWait);
  if (!ended) {
    *failure = "league run: " + std::string(ended.message());
    return false;
  }
  if (run.exit_signal() == SIGKILL) return true;
  if (run.exit_code() != 0 || !(run.screen().Contains("Master Score File") ||
                                run.screen().Contains("no Node Files"))) {
    *failure = "league run ended " + run.State() + "\n" + run.console().Describe();
    return false;
  }
  return true;
}

}  // namespace qd::test::stress
