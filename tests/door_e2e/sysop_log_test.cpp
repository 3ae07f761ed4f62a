// A door whose standard error is the caller's screen, as BBS packages run
// stdio doors on one pseudo-terminal: a failure's line, with the server's
// paths, goes to QUORR-DR.ERR and the system log, and the caller reads only
// the plain words. The system log is a datagram socket the test binds and
// mounts over /dev/log in a private mount namespace of the door's own.
#include <gmock/gmock.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "stdio_door.h"

namespace qd::test {
namespace {

using testing::HasSubstr;
using testing::Not;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

// Runs its words with a /dev of its own: the entries of the real /dev bound
// into a small tmpfs, and the socket $1 as /dev/log. $2 is an empty
// directory to build it in.
constexpr char kWithSystemLog[] = R"(set -e
sock="$1"; root="$2"; shift 2
mount -t tmpfs -o size=64k,mode=755 qd-dev "$root"
for entry in /dev/*; do
  name=${entry##*/}
  [ "$name" = log ] && continue
  if [ -L "$entry" ]; then cp -P "$entry" "$root/$name"
  elif [ -d "$entry" ]; then mkdir "$root/$name"; mount --bind "$entry" "$root/$name"
  else : > "$root/$name"; mount --bind "$entry" "$root/$name"; fi
done
: > "$root/log"
mount --bind "$sock" "$root/log"
mount --move "$root" /dev
exec "$@")";

// A datagram socket standing for the system log, and the directory its
// door's /dev is built in.
class SystemLog {
 public:
  SystemLog() {
    char name[] = "/tmp/qd-syslog-XXXXXX";
    dir_ = mkdtemp(name);
    std::filesystem::create_directory(dir_ + "/dev");
    fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socket_path();
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    bound_ = fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
             chmod(path.c_str(), 0666) == 0;
  }
  ~SystemLog() {
    if (fd_ >= 0) close(fd_);
    std::filesystem::remove_all(dir_);
  }
  bool bound() const { return bound_; }
  std::string socket_path() const { return dir_ + "/log"; }

  // The door's program and words, started in its own mount namespace with
  // this socket as its /dev/log.
  Options Around(Options options) const {
    std::vector<std::string> args = {"-m", "--propagation", "private", "/bin/sh", "-c", kWithSystemLog,
                                     "with-system-log", socket_path(), dir_ + "/dev", options.program};
    args.insert(args.end(), options.args.begin(), options.args.end());
    options.program = "/usr/bin/unshare";
    options.args = args;
    return options;
  }

  // Every message received so far.
  std::vector<std::string> Messages() const {
    std::vector<std::string> messages;
    char buffer[4096];
    for (ssize_t n; (n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;) messages.emplace_back(buffer, n);
    return messages;
  }

 private:
  std::string dir_;
  int fd_ = -1;
  bool bound_ = false;
};

// The caller's pseudo-terminal is also the door's standard error.
Options OnePseudoTerminal(const GameDir& dir) {
  Options options = StdioOptions(dir, "");
  options.stderr_to_terminal = true;
  return options;
}

struct Failure {
  const char* what;
  std::function<void(GameDir&)> prepare;
  bool as_nobody;
  const char* cause;   // in the error line, after the date and time
  const char* shown;   // on the caller's screen
};

class SysopLineOfAStdioDoor : public testing::TestWithParam<Failure> {};

TEST_P(SysopLineOfAStdioDoor, GoesToTheSystemLogAndTheErrorLogNotToTheCaller) {
  if (geteuid() != 0 || std::system("unshare -m true 2>/dev/null") != 0)
    GTEST_SKIP() << "needs root and a mount namespace of its own";
  const Failure& f = GetParam();
  SystemLog log;
  ASSERT_TRUE(log.bound());
  GameDir dir;
  f.prepare(dir);
  Options options = OnePseudoTerminal(dir);
  if (f.as_nobody) {
    options.args = {"--reuid=65534", "--regid=65534", "--clear-groups", options.program};
    options.program = "/usr/bin/setpriv";
  }
  Session game(log.Around(options));
  game.Start();
  Terminal& caller = game.console();
  if (f.as_nobody) {
    ASSERT_TRUE(caller.WaitForText("Press Any Key"));
    caller.Send(" ");
    ASSERT_TRUE(caller.WaitForText("TITLE"));
    ASSERT_TRUE(caller.WaitForQuiet(Duration(100)));
    caller.Send(" ");
  }
  ASSERT_TRUE(caller.WaitForText(f.shown));
  ASSERT_TRUE(game.WaitForExit());
  EXPECT_NE(game.exit_code(), 0);

  const std::vector<std::string> errors = dir.ReadLines("QUORR-DR.ERR");
  ASSERT_FALSE(errors.empty());
  const std::string& line = errors.back();
  EXPECT_THAT(line, HasSubstr(f.cause));
  const std::vector<std::string> messages = log.Messages();
  ASSERT_EQ(messages.size(), 1u) << testing::PrintToString(messages);
  EXPECT_THAT(messages[0], HasSubstr("quorrel-draw["));
  EXPECT_THAT(messages[0], HasSubstr(line));
  // The caller reads the plain words, never the line or a path.
  EXPECT_THAT(caller.received(), Not(HasSubstr("ERROR")));
  EXPECT_THAT(caller.received(), Not(HasSubstr(f.cause)));
  EXPECT_THAT(caller.received(), Not(HasSubstr(dir.path())));
}

const Failure kFailures[] = {
    {"MissingDropFile",
     [](GameDir& dir) {
       PrepareStdioDoor(dir, {.drop_dir = dir.path() + "/node3/"}, {}, "node3/DOOR.SYS");
       dir.Remove("node3/DOOR.SYS");
     },
     false, "/node3/DOOR.SYS: not found", "Sorry, the game cannot start just now. Please tell the sysop."},
    {"UnwritablePlayerFile",
     [](GameDir& dir) {
       PrepareStdioDoor(dir, {}, {});
       // One player on file, so the door makes no fresh start; the file is
       // root's, the directory the door's user's.
       dir.WriteFile("QUORR-DR.DAT", std::string(93, ' '));
       for (const std::string& name : dir.Files())
         if (name != "QUORR-DR.DAT") {
           ASSERT_EQ(chown(dir.PathOf(name).c_str(), kNobody, kNoGroup), 0);
         }
       ASSERT_EQ(chown(dir.path().c_str(), kNobody, kNoGroup), 0);
     },
     true, "QUORR-DR.DAT: open for writing: permission denied (the door runs as nobody:nogroup)",
     "Please notify SYSOP of program failure in Quorrel Draw"},
};

INSTANTIATE_TEST_SUITE_P(Cases, SysopLineOfAStdioDoor, testing::ValuesIn(kFailures),
                         [](const testing::TestParamInfo<Failure>& info) { return info.param.what; });

}  // namespace
}  // namespace qd::test
