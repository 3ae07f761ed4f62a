// A file arriving from another system of a carried league, as the mailer's
// hook "IBBS RECEIVE" meets it: byte 1 says whether this system is the
// hub or a member, whether the session was password-protected and which
// inbound holds the file; then, each up to a line feed, the file's name
// and the addresses the remote presented; the rest is the file. Whatever
// arrives, a refused file stays in the inbound and the game directory
// keeps its league files; a taken file is whole and lands unchanged.
#include <cstdint>
#include <filesystem>

#include "common/file_names.h"
#include "common/files.h"
#include "door/config.h"
#include "fuzz_support.h"
#include "harness/fake_platform.h"
#include "league/league_receive.h"
#include "league/league_records.h"
#include "league/league_words.h"

using namespace qd;

namespace {

const char* const kLeague =
    "#1\r\nAlpha\r\ns\r\np\r\nt\r\n21:1/101\r\n#2\r\nBeta\r\ns\r\np\r\nt\r\n21:1/102\r\n"
    "#3\r\nGamma\r\ns\r\np\r\nt\r\n21:1/103\r\n";
const char* const kCarried[] = {"QD-2.DAT", "QD-3.DAT", "MASTER.QD", "TIMESTMP.DAT", "WHOSWHO.DAT"};

// A name as the mailer stores it: letters, digits, ".", "-" and "_".
std::string StoredName(const std::string& text) {
  std::string name;
  for (char c : text)
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_') name += c;
  if (name.empty() || name == "." || name == "..") name = "QD-2.DAT";
  return name.substr(0, 40);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t flags = data[0];
  const auto [name_text, after_name] = fuzz::SplitAt(fuzz::Bytes(data + 1, size - 1), "\n");
  const auto [from_text, bytes] = fuzz::SplitAt(after_name, "\n");

  fuzz::FreshScratchDir();
  test::FakePlatform platform;
  TheDoorConfig().bbs_name = (flags & 1) ? "Alpha" : "Beta";
  fuzz::WriteFile("LEAGUE.QD", kLeague);
  std::filesystem::create_directory("in");
  std::filesystem::create_directory("insecure");
  const std::string dir = (flags & 4) ? "insecure" : "in";
  const std::string name = StoredName(name_text);
  fuzz::WriteFile(dir + "/" + name, bytes);

  LeagueWords words = ParseLeagueWords({"FROM=" + from_text});
  words.action = LeagueAction::kReceive;
  words.file = (std::filesystem::current_path() / dir / name).string();
  words.inbound = (std::filesystem::current_path() / "in").string();
  words.secure = (flags & 2) != 0;

  int status = -1;
  fuzz::Contained([&] { status = ReceiveLeagueFile(words); });
  if (status == 1) {
    fuzz::Check(FileExists(dir + "/" + name), "a refused file left the inbound");
    for (const char* carried : kCarried) fuzz::Check(!FileExists(carried), "a refused file reached the game directory");
  }
  if (status == 0) {
    fuzz::Check(!FileExists(dir + "/" + name), "a taken file stayed in the inbound");
    fuzz::Check(dir == "in" && (flags & 2), "a file of an unprotected session was taken");
    int landed = 0;
    for (const char* carried : kCarried) {
      if (!FileExists(carried)) continue;
      ++landed;
      fuzz::Check(fuzz::ReadFile(carried) == bytes, "a taken file is not in the game directory as it arrived");
      if (std::string_view(carried).starts_with("QD-"))
        fuzz::Check(!bytes.empty() && bytes.size() % kLeagueScoreRecordLength == 0,
                    "a node score file taken with a partial record");
    }
    fuzz::Check(landed == 1, "a taken file is not in the game directory");
  }
  return 0;
}
