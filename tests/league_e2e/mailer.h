// A real binkd mailer for the league's end-to-end tests: one system's
// configuration, outbound, inbound of protected and unprotected sessions
// and log, in the directory binkd/ of its game directory; a server that
// the destructor stops with every process it started (also when a test
// fails), and polls that run to their end.
//
// binkd itself runs in real time: only its hooks get the test's clock.
// libfaketime's clock shared between a process and its children does not
// survive binkd: each session is a forked child that, as it exits, removes
// the shared clock's semaphore of the server, and a hook started after that
// dies at start (exit 1) whenever a semaphore left in /dev/shm by a killed
// process carries the hook's own pid.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "harness/harness.h"

namespace qd::test {

// A system this mailer knows: its address, where it listens ("" when it
// only calls), and the session password ("" for none).
struct MailerLink {
  std::string address;
  std::string host;
  std::string password;
};

struct MailerOptions {
  std::string address{};              // this system, e.g. "21:1/101"
  int port = 0;                       // where its server listens
  std::vector<MailerLink> links{};
  // The arrival hook's command (binkd "exec"), and the masks it is run for;
  // none when empty.
  std::string hook{};
  std::string hook_masks{};
  // Exported to the hook's command alone (the mailer does not get them).
  // Values may not hold quotes, backslashes or "*" (binkd's macros).
  std::vector<std::pair<std::string, std::string>> hook_env{};
};

class Mailer {
 public:
  Mailer(const GameDir& game, MailerOptions options);
  ~Mailer();
  Mailer(const Mailer&) = delete;
  Mailer& operator=(const Mailer&) = delete;

  std::string outbound() const { return dir_ + "/out"; }
  std::string inbound() const { return dir_ + "/in"; }
  std::string insecure_inbound() const { return dir_ + "/insecure"; }
  std::string dir() const { return dir_; }
  // May be changed until the mailer first runs (the hook names the
  // directories above).
  MailerOptions& options() { return options_; }

  // Starts the server and waits until it listens.
  testing::AssertionResult StartServer();
  // "binkd -p -P <address>": one call to that system, to its end, and
  // the hooks of its session; a failure unless the session ended OK.
  testing::AssertionResult Poll(const std::string& address);
  // binkd's log, then what binkd and its hooks wrote to their standard
  // output and error.
  std::string Log() const;

 private:
  void WriteConfig() const;
  std::string HookCommand() const;
  pid_t Spawn(const std::vector<std::string>& args);

  std::string dir_;
  MailerOptions options_;
  pid_t server_ = -1;
};

// A port on 127.0.0.1 that nothing listens on at the moment.
int FreePort();

// Waits until the file holds `text` at least `times` times (it may not
// exist yet).
testing::AssertionResult WaitForFileText(const std::string& path, const std::string& text, int times = 1,
                                         Duration timeout = Duration(30000));

}  // namespace qd::test
