/*
 * Runs real binkd processes for end-to-end tests. The constructor creates the out, in and insecure
 * directories, and Spawn rewrites binkd.conf from the current options before it forks binkd into a
 * process group of its own. StartServer keeps the server's group, and the destructor ends that
 * group. Poll waits for the group of its own call, hooks included, then checks only the log text
 * written since the poll began. Because the configuration is written at each start, option changes
 * apply from the next StartServer or Poll.
 */
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "league_e2e/mailer.h"

namespace qd::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A missing file gives an empty string, so callers can poll for files that do not exist yet.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Waits for the process to end; false when it is still running at the
// deadline.
bool Reaped(pid_t pid, Clock::time_point deadline, int* status) {
  for (;;) {
    pid_t done = ::waitpid(pid, status, WNOHANG);
    // A negative result, such as a pid that was already reaped, counts as ended so the loop cannot
    // spin until the deadline; status is then left as it was.
    if (done == pid || done < 0) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Whether no process of the group is left by the deadline.
bool GroupGone(pid_t group, Clock::time_point deadline) {
  for (;;) {
    // Signal 0 only probes the group; ESRCH means no member is left, while any other error keeps
    // waiting.
    if (::kill(-group, 0) != 0 && errno == ESRCH) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Ends every process of the group (the mailer, its sessions, their hooks).
void StopGroup(pid_t group) {
  ::kill(-group, SIGTERM);
  int status = 0;
  // The group gets five seconds to exit on SIGTERM before it is killed.
  if (!Reaped(group, Clock::now() + std::chrono::seconds(5), &status)) ::kill(-group, SIGKILL);
  ::kill(-group, SIGKILL);
  ::waitpid(group, &status, 0);
}

}  // namespace

// create_directories does nothing for directories that already exist, so a second Mailer on the
// same game directory is harmless.
Mailer::Mailer(const GameDir& game, MailerOptions options) : dir_(game.PathOf("binkd")), options_(std::move(options)) {
  for (const char* sub : {"out", "in", "insecure"}) fs::create_directories(dir_ + "/" + sub);
}

void Mailer::WriteConfig() const {
  std::ofstream cfg(dir_ + "/binkd.conf");
  cfg << "log " << dir_ << "/binkd.log\n"
      << "loglevel 4\n"
      << "domain league " << outbound() << " 21\n"
      << "address " << options_.address << "@league\n"
      << "sysname \"" << options_.address << "\"\n"
      << "sysop \"Test\"\nlocation \"127.0.0.1\"\nnodeinfo 115200,TCP,BINKP\n"
      << "iport " << options_.port << "\n"
      << "listen 127.0.0.1\n"
      << "pid-file " << dir_ << "/binkd.pid\n"
      << "inbound " << inbound() << "\n"
      << "inbound-nonsecure " << insecure_inbound() << "\n";
  // binkd runs the quoted command for arrivals that match the masks that follow it.
  if (!options_.hook.empty()) cfg << "exec \"" << HookCommand() << "\" " << options_.hook_masks << "\n";
  // "-" stands for an empty host or password in a node line.
  for (const MailerLink& l : options_.links)
    cfg << "node " << l.address << "@league " << (l.host.empty() ? "-" : l.host) << " "
        << (l.password.empty() ? "-" : l.password) << "\n";
}

// The hook as binkd hands it to /bin/sh: its variables exported first.
std::string Mailer::HookCommand() const {
  std::string command;
  for (const auto& [name, value] : options_.hook_env) {
    // An offending value only fails the test; it is still written into the command.
    if (value.find_first_of("'\"\\*") != std::string::npos)
      ADD_FAILURE() << "the hook's " << name << " cannot be written into binkd.conf: " << value;
    // Single quotes keep spaces and "$" in a value from the shell.
    command += "export " + name + "='" + value + "'; ";
  }
  return command + options_.hook;
}

Mailer::~Mailer() {
  // Only the server is stopped here; Poll stops its own group before returning when the poll or
  // its hooks outlive the deadline.
  if (server_ > 0) StopGroup(server_);
}

pid_t Mailer::Spawn(const std::vector<std::string>& args) {
  WriteConfig();
  // The child gets only these variables; hook_env reaches the hooks through the command text
  // alone.
  const std::vector<std::string> env = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "TZ=UTC", "LANG=C.UTF-8"};
  const std::string output = dir_ + "/console.txt";
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    int in = ::open("/dev/null", O_RDONLY);
    // O_APPEND lets the server and the polls add to one console.txt without overwriting each
    // other.
    int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    ::execvpe(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  // setpgid runs in both parent and child, so the group exists before any kill, whichever process
  // runs first.
  if (pid > 0) ::setpgid(pid, pid);
  return pid;
}

testing::AssertionResult Mailer::StartServer() {
  server_ = Spawn({"binkd", "-s", "-q", dir_ + "/binkd.conf"});
  if (server_ < 0) return testing::AssertionFailure() << "cannot start binkd";
  return WaitForFileText(dir_ + "/binkd.log", "listen on 127.0.0.1:" + std::to_string(options_.port));
}

testing::AssertionResult Mailer::Poll(const std::string& address) {
  // Only log text after this offset belongs to this poll: with 1200 bytes logged before, the check
  // reads from byte 1200 on.
  const std::size_t log_before = ReadText(dir_ + "/binkd.log").size();
  pid_t pid = Spawn({"binkd", "-p", "-q", "-P", address + "@league", dir_ + "/binkd.conf"});
  int status = 0;
  // The poll, and the hooks of its session, which may outlive it.
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
  // The poll and the rest of its group, the session children and their hooks, share one 60-second
  // deadline.
  if (!Reaped(pid, deadline, &status) || !GroupGone(pid, deadline)) {
    StopGroup(pid);
    return testing::AssertionFailure() << "the poll of " << address << " did not end\n" << Log();
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return testing::AssertionFailure() << "the poll of " << address << " ended with status " << status << "\n" << Log();
  // binkd ends a poll with status 0 also when it could not connect or the
  // other side refused the session as busy: only its log tells.
  const std::string log = ReadText(dir_ + "/binkd.log");
  // std::min yields an empty session when the log became shorter than before.
  const std::string session = log.substr(std::min(log_before, log.size()));
  if (session.find("done (to " + address + "@league, OK,") == std::string::npos)
    return testing::AssertionFailure() << "the poll of " << address << " did not end in a whole session\n" << Log();
  return testing::AssertionSuccess();
}

std::string Mailer::Log() const { return ReadText(dir_ + "/binkd.log") + ReadText(dir_ + "/console.txt"); }

int FreePort() {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  // Binding port 0 lets the kernel choose a free loopback port; 0 is returned when bind fails.
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  int port = 0;
  if (::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  ::close(s);
  return port;
}

testing::AssertionResult WaitForFileText(const std::string& path, const std::string& text, int times,
                                         Duration timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  for (;;) {
    const std::string now = ReadText(path);
    int found = 0;
    // The search resumes one byte past each match, so overlapping matches count: "aa" occurs twice
    // in "aaa".
    for (size_t at = now.find(text); at != std::string::npos && found < times; at = now.find(text, at + 1)) ++found;
    if (found >= times) return testing::AssertionSuccess();
    if (Clock::now() >= deadline)
      return testing::AssertionFailure() << path << " did not come to hold \"" << text << "\" " << times
                                         << " time(s); it holds:\n"
                                         << ReadText(path);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace qd::test
