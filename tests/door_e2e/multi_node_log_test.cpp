// Two nodes of a multi-node system sharing one game directory end their
// visits at the same moment: each waits for the activity log while another
// writer holds it, and the log ends up with two whole records.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/file.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "stdio_door.h"

namespace qd::test {
namespace {

using testing::UnorderedElementsAre;

constexpr char kFakeTime[] = "@2024-03-15 10:20:00";

TEST(MultiNodeLog, NodesEndingAtOnceAppendWholeRecords) {
  GameDir dir;
  Config config;
  config.multi_node = "Y";
  // Each node finds its caller's drop file in its own directory.
  config.drop_dir = "NODE%QDNODE%/";
  PrepareStdioDoor(dir, config, {.name = "Ann Node"}, "NODE1/DOOR.SYS");
  PrepareStdioDoor(dir, config, {.name = "Bob Node"}, "NODE2/DOOR.SYS");

  std::vector<std::unique_ptr<Session>> nodes;
  for (const char* node : {"1", "2"}) {
    Options options = StdioOptions(dir, kFakeTime);
    options.env = {{"QDNODE", node}};
    nodes.push_back(std::make_unique<Session>(options));
    nodes.back()->Start();
  }
  for (auto& node : nodes) {
    ASSERT_NO_FATAL_FAILURE(PassWelcomeAndTitle(node->console()));
    node->Send("4");
    ASSERT_TRUE(node->WaitForText("Leave the game without playing a hand?"));
  }

  // Another writer holds the log while both callers leave.
  dir.WriteFile("QUORR-DR.LOG", "");
  int holder = open(dir.PathOf("QUORR-DR.LOG").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  for (auto& node : nodes) node->Send("y");
  for (auto& node : nodes) ASSERT_TRUE(node->WaitForText("Please Wait..."));
  for (auto& node : nodes) ASSERT_TRUE(node->WaitForQuiet(Duration(500)));
  for (auto& node : nodes) EXPECT_TRUE(node->running()) << "a node gave up waiting for the log";
  EXPECT_EQ(dir.ReadFile("QUORR-DR.LOG"), "");
  close(holder);

  for (auto& node : nodes) {
    ASSERT_TRUE(node->WaitForExit());
    EXPECT_EQ(node->exit_code(), 0);
  }
  const std::vector<std::string> log = dir.ReadLines("QUORR-DR.LOG");
  ASSERT_EQ(log.size(), 6u);
  const std::string rule(58, '=');
  auto record = [&](size_t first) { return log[first] + "|" + log[first + 1] + "|" + log[first + 2]; };
  EXPECT_THAT((std::vector<std::string>{record(0), record(3)}),
              UnorderedElementsAre(rule + "|IN: ANN NODE 10:20 03-15-2024 38400 Color|OUT: 10:20 Quit Before Playing",
                                   rule + "|IN: BOB NODE 10:20 03-15-2024 38400 Color|OUT: 10:20 Quit Before Playing"));
}

}  // namespace
}  // namespace qd::test
