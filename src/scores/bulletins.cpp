#include "scores/bulletins.h"

#include <algorithm>

#include "common/colours.h"
#include "common/cp437.h"
#include "common/files.h"
#include "common/retry.h"
#include "common/text.h"
#include "door/ansi.h"
#include "door/config.h"
#include "door/error_handler.h"
#include "door/error_log.h"
#include "door/failure_report.h"
#include "records/champion_file.h"
#include "records/player_file.h"
#include "scores/standings.h"

namespace qd {

namespace {

using namespace colour;

constexpr int kScoreWidth = 13;
constexpr int kDaysWidth = 7;
constexpr char kFormFeed = '\f';

// One bulletin line as coloured pieces; the plain-text bulletin takes the
// same pieces without their colours.
class LinePair {
 public:
  LinePair& Add(int fg, const std::string& text) {
    ansi_ += ansi::Foreground(fg) + text;
    ascii_ += text;
    return *this;
  }
  LinePair& Plain(const std::string& text) {
    ansi_ += text;
    ascii_ += text;
    return *this;
  }
  void AppendTo(Bulletins* out) const {
    out->ansi += ansi_ + "\r\n";
    out->ascii += ascii_ + "\r\n";
  }

 private:
  std::string ansi_;
  std::string ascii_;
};

void AddChampionLine(const ChampionLine& line, Bulletins* out) {
  LinePair()
      .Plain(std::string(static_cast<std::size_t>(std::max(line.start, 0)), ' '))
      .Add(kYellow, line.title)
      .Add(kLightRed, "is ")
      .Add(kLightCyan, line.name)
      .Add(kLightRed, " with ")
      .Add(kLightCyan, line.score)
      .AppendTo(out);
}

void AddPlayerLine(int place, const PlayerRecord& record, Bulletins* out) {
  LinePair()
      .Add(kWhite, RankLabel(place, 1, 1))
      .Add(kLightCyan, NameColumn(record))
      .Add(kWhite, ScoreColumn(record.score, kScoreWidth))
      .Add(kRed, LastPlayedColumn(record))
      .Add(kYellow, RightAligned(std::to_string(record.days_played), kDaysWidth))
      .AppendTo(out);
}

// Replaces one bulletin; the BBS shows it, so a new one is readable by all.
// A bulletin that cannot be written (a missing directory, no permission, a
// full disk, a link another user may have planted in a shared directory) is
// for the sysop to mend and no reason to spoil the visit: it goes to
// QUORR-DR.ERR with its path and the cause, the previous bulletin (or what
// the link points to) stays whole, and the visit ends as it would have. No
// other node locks a bulletin (it is replaced whole), so there is no
// sharing conflict to wait for.
void WriteBulletin(const std::string& path, const std::string& bytes) {
  try {
    ReplaceFile(path, bytes, Readers::kEveryone);
  } catch (const RunTimeError& e) {
    AppendErrorLog(
        ErrorLogEntry("ERROR " + std::to_string(e.number()), "bulletin " + path + " not written: " + DescribeFailure(e)));
  }
}

}  // namespace

Bulletins MakeBulletins(const ChampionRecord& champion, const std::vector<PlayerRecord>& ranked) {
  Bulletins out;
  out.ansi += ansi::ClearScreen() + "\r\n";
  out.ascii += std::string(1, kFormFeed) + "\r\n";
  LinePair().Add(kWhite, std::string(21, ' ') + "- Quorrel Draw Score Card -").AppendTo(&out);
  LinePair().Add(kGreen, std::string(79, cp437::kUpperHalf)).AppendTo(&out);
  AddChampionLine(AllTimeChampionLine(champion), &out);
  LinePair().Add(kGreen, std::string(5, ' ') + std::string(70, cp437::kHorizontal)).AppendTo(&out);
  AddChampionLine(LastMonthChampionLine(champion), &out);
  LinePair().Add(kGreen, std::string(79, cp437::kDoubleHorizontal)).AppendTo(&out);
  LinePair().Add(kCyan, " Rank       Players               Total    Last    Days   Times").AppendTo(&out);
  LinePair().Add(kCyan, "  ##         Name                 Score   Played  Played  Bankrupt").AppendTo(&out);
  LinePair().Add(kGreen, std::string(79, cp437::kDoubleHorizontal)).AppendTo(&out);
  const int listed = std::min(static_cast<int>(ranked.size()), kBulletinPlayers);
  for (int place = 1; place <= listed; ++place)
    AddPlayerLine(place, ranked[static_cast<std::size_t>(place - 1)], &out);
  LinePair().Add(kGreen, std::string(79, cp437::kUpperHalf)).AppendTo(&out);
  // Normal attributes, so the BBS's own text after the bulletin is not
  // coloured by it.
  out.ansi += ansi::Reset() + "\r\n";
  return out;
}

void WriteBulletins() {
  const DoorConfig& config = TheDoorConfig();
  if (config.ascii_bulletin.empty() || config.ansi_bulletin.empty()) return;
  // The champion file as it stands now: this visit's save may have made a
  // new all-time champion.
  const ChampionRecord champion = ReadChampionFile().value_or(TheChampionRecord());
  const Bulletins bulletins = MakeBulletins(champion, TopPlayers(kPlayerFile, kBulletinPlayers));
  WriteBulletin(config.ansi_bulletin, bulletins.ansi);
  WriteBulletin(config.ascii_bulletin, bulletins.ascii);
  ResetSharingRetries();
}

}  // namespace qd
