// The screen library: numbered screens with colour, position and macro
// codes.
#pragma once

namespace qd {

// The one table of the game's screens: each is its number in the library
// and the source data/screens/NN-name.scr, whose name the constant spells
// (21-carrier-lost.scr is kCarrierLost = 21). The ctest test screen_names
// (scripts/check-screen-names) fails when a source has no constant, a
// constant has no source, or their numbers differ.
enum class Screen {
  kWelcome = 1,
  kTimeAdjustment = 3,
  kDisplay = 9,
  kHelp = 10,
  kUnknownDropFile = 11,
  kConfigUnreadable = 13,
  kDropFileMissing = 15,
  kDropFileUnreadable = 16,
  kStartupFailed = 17,
  kHelpHeading = 18,
  kMore = 19,
  kHelpEnd = 20,
  kCarrierLost = 21,
  kChat = 22,
  kTimeUp = 23,
  kSysopForcing = 24,
  kStartMenu = 25,
  kHoldKeys = 33,
  kNewMonth = 34,
  kQuitBeforePlaying = 35,
  kSeeScores = 41,
  kInGameElsewhere = 43,
  kPlayedToday = 44,
  kPlayerList = 45,
  kPlayerRecord = 47,
  kSaveRecord = 51,
  kWinCaption = 52,
  kCalendar = 53,
  kDealStripLow = 54,
  kSetup = 56,
  kFeedback = 58,
  kDealStrip = 59,
  kBoard = 60,
  kHoldLabels = 61,
  kBetKeys = 62,
  kLeagueStandings = 63,
  kLeagueMembers = 64,
  kScoresMenu = 65,
  kFeedbackOff = 66,
  kMonthStandings = 67,
  kMonthChooser = 68,
};

// The screen's number in the library.
constexpr int ScreenNumber(Screen screen) { return static_cast<int>(screen); }

void ShowScreen(Screen screen, bool clear_first);

}  // namespace qd
