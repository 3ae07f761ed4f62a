/*
 * Drives LeaveFeedback and ReadFeedback through the scores fixture by typing keys ahead on the
 * fake line, running the function, then reading console rows or the feedback file. An outcome of
 * kStopped means the run reached a prompt with no typed keys left, so the screen can be checked
 * there. kReturned means the function came back on its own, after an answer such as "N" or "Y".
 */
#include "scores/feedback.h"

#include <gtest/gtest.h>

#include "common/text.h"
#include "scores_fixture.h"

namespace qd::test {
namespace {

class FeedbackTest : public ScoresTest {
 protected:
  FeedbackTest() {
    // The name is loaded with two leading spaces, but kHeader names the player without them.
    LoadCurrent(1, {"  Ada Lovelace", 500});
    TheVisitState().sysop_name_key = "HARBOUR MASTER";
  }
  static std::vector<std::string> Message() { return ReadLines(kFeedbackFile, Share::kNone); }
  static const std::string kHeader;
};

// The date comes from the fixture clock, which is set to 2026-03-21.
const std::string FeedbackTest::kHeader = "FeedBack from Ada Lovelace On 03-21-2026";

// An empty, lower-case switch file is enough to turn feedback off. The notice pauses for at least
// three fake seconds, and no message file is made.
TEST_F(FeedbackTest, ASwitchFileInAnyCaseShowsTheNoticeInstead) {
  WriteBytes("nofeedbk.txt", "");
  line_.Type("hello\r");
  const double before = clock_.SecondsSinceMidnight();
  EXPECT_EQ(Run(LeaveFeedback), Outcome::kReturned);
  EXPECT_NE(platform_.Row(11).find("switched feedback off"), std::string::npos);
  EXPECT_GE(clock_.SecondsSinceMidnight() - before, 3.0);
  EXPECT_FALSE(FileExists(kFeedbackFile));
}

TEST_F(FeedbackTest, TheQuestionAsksAboutTheFeedbackWithItsKeysInPlace) {
  line_.Type("Hello\r\r");
  // The empty second line ends the entry and the question is drawn. With no answer typed, the run
  // stops there.
  EXPECT_EQ(Run(LeaveFeedback), Outcome::kStopped);
  const std::string row = platform_.Row(20);
  EXPECT_EQ(row.find("configuration"), std::string::npos);
  EXPECT_EQ(ColumnOf(20, "FeedBack"), 24);
  EXPECT_EQ(row.substr(46, 11), "[Y]es / [N]");
  // Other keys are ignored; "N" leaves without writing.
  line_.Type("Hello\r\rxN");
  EXPECT_EQ(Run(LeaveFeedback), Outcome::kReturned);
  EXPECT_FALSE(FileExists(kFeedbackFile));
}

// No empty line is typed here. The fourteenth line ends the entry by itself, so the "Y" that
// follows is the answer.
TEST_F(FeedbackTest, FourteenLinesAreTheMostAndTheAnswerFollowsAtOnce) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 14; ++i) {
    lines.push_back("line " + std::to_string(i));
    line_.Type(lines.back() + "\r");
  }
  line_.Type("Y");
  EXPECT_EQ(Run(LeaveFeedback), Outcome::kReturned);
  lines.insert(lines.begin(), kHeader);
  EXPECT_EQ(Message(), lines);
  EXPECT_EQ(ColumnOf(21, "Feed Back Info written."), 28);
}

TEST_F(FeedbackTest, LinesAreTrimmedAndSpaceOnlyLinesStayAsEmptyLines) {
  // A space-only line inside the message stays as a paragraph break, and
  // the line after it is kept; trailing space-only lines are dropped.
  line_.Type("   Dear sysop,   \r   \rThe deck looks fine.\r  \r\rY");
  EXPECT_EQ(Run(LeaveFeedback), Outcome::kReturned);
  // An empty first line: the question is still asked, "Y" writes the header.
  line_.Type("\rY");
  EXPECT_EQ(Run(LeaveFeedback), Outcome::kReturned);
  // Both runs append, so the file holds the first message and then the header alone from the
  // second run.
  EXPECT_EQ(Message(), (std::vector<std::string>{kHeader, "Dear sysop,", "", "The deck looks fine.", kHeader}));
}

TEST_F(FeedbackTest, ReadingShowsControlCharactersHarmlessAndPagesFourteenLines) {
  std::vector<std::string> lines = {"FeedBack from Mallory On 03-20-2026", "red \x1b[31mtext\x07 here"};
  for (int i = 3; i <= 16; ++i) lines.push_back("line " + std::to_string(i));
  AppendLines(kFeedbackFile, lines, Share::kNone);
  EXPECT_EQ(Run(ReadFeedback), Outcome::kStopped);
  EXPECT_EQ(ColumnOf(5, "FeedBack from Mallory"), 10);
  // ESC and BEL each show as '.', while the bytes between them stay as typed.
  EXPECT_EQ(ColumnOf(6, "red .[31mtext. here"), 10);
  EXPECT_EQ(line_.drawn.find("\x1b[31m"), std::string::npos);
  EXPECT_EQ(ColumnOf(18, "line 14"), 10);
  EXPECT_NE(Trimmed(23).find("bort"), std::string::npos);  // the "more" screen
  // Next page: the last two lines from row 5, then the closing line.
  line_.Type(" ");
  EXPECT_EQ(Run(ReadFeedback), Outcome::kStopped);
  EXPECT_EQ(ColumnOf(5, "line 15"), 10);
  EXPECT_EQ(ColumnOf(6, "line 16"), 10);
  EXPECT_EQ(Trimmed(7), "");
  EXPECT_EQ(ColumnOf(23, "* Press Any Key to continue *"), 25);
}

}  // namespace
}  // namespace qd::test
