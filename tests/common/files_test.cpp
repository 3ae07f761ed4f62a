#include "common/files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include "common/errors.h"

namespace qd {
namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qd-files-XXXXXX";
    dir_ = mkdtemp(tmpl);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  void Write(const std::string& name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }
  std::string dir_;
  std::filesystem::path old_;
};

TEST_F(FilesTest, FindsNamesInAnyCaseAndWritesUpperCase) {
  Write("Master.QD", "x");
  EXPECT_EQ(FindFile("MASTER.QD"), "Master.QD");
  EXPECT_TRUE(FileExists("master.qd"));
  EXPECT_EQ(FindFile("/tmp/none/QDBULL.ans"), "/tmp/none/QDBULL.ans");  // a new file keeps its name
  Write("nofeedbk.txt", "");
  EXPECT_EQ(ListMatching("NOFEEDBK.*").size(), 1u);
  Write("qd-1.dat", "");
  Write("QD-12.DAT", "");
  DeleteMatching("QD*.DAT");
  EXPECT_FALSE(FileExists("QD-1.DAT"));
  EXPECT_FALSE(FileExists("QD-12.DAT"));
  EXPECT_TRUE(FileExists("MASTER.QD"));
}

TEST_F(FilesTest, RecordFileIgnoresAPartialTail) {
  {
    RecordFile f("REC.DAT", 4, Share::kNone);
    EXPECT_EQ(f.Append("AAAA"), 1);
    EXPECT_EQ(f.Append("BBBB"), 2);
    f.Write(1, "CCCC");
  }
  std::ofstream("REC.DAT", std::ios::app | std::ios::binary) << "DD";
  RecordFile f("rec.dat", 4, Share::kNone);
  EXPECT_EQ(f.Count(), 2);
  EXPECT_EQ(f.Read(1), "CCCC");
  EXPECT_EQ(f.ReadAllRecords(), (std::vector<std::string>{"CCCC", "BBBB"}));
  EXPECT_THROW(f.Read(3), RunTimeError);
}

// A pass reads blocks of whole records: records on both sides of a block's
// end come whole and in order, a pass can start anywhere and stop anywhere,
// and a partial tail is no record.
TEST_F(FilesTest, ScanSeesEveryRecordAcrossBlocksAndStopsWhereTold) {
  constexpr std::size_t kLength = 93;
  const std::int64_t per_block = static_cast<std::int64_t>(kRecordBlockBytes / kLength);
  const std::int64_t count = 2 * per_block + 5;
  auto record = [&](std::int64_t n) {
    std::string r = std::to_string(n);
    return r + std::string(kLength - r.size(), static_cast<char>('a' + n % 26));
  };
  std::string bytes;
  for (std::int64_t n = 1; n <= count; ++n) bytes += record(n);
  Write("REC.DAT", bytes + "partial");
  const RecordFile file("REC.DAT", kLength, Share::kNone, false);
  struct Case {
    std::int64_t first, stop_at;  // stop_at 0: never stop
  };
  for (const Case& c : {Case{1, 0}, Case{1, per_block}, Case{1, per_block + 1}, Case{per_block, 2 * per_block + 1},
                        Case{per_block + 1, 0}, Case{count, 0}, Case{count + 1, 0}, Case{0, 3}}) {
    std::int64_t expected = std::max<std::int64_t>(c.first, 1);
    bool whole = true;
    const std::int64_t stopped = file.Scan(
        [&](std::int64_t n, std::string_view r) {
          whole = whole && n == expected && r == record(n);
          ++expected;
          return n != c.stop_at;
        },
        c.first);
    EXPECT_TRUE(whole) << c.first << " to " << c.stop_at;
    EXPECT_EQ(stopped, c.stop_at) << c.first;
    EXPECT_EQ(expected - 1, c.stop_at ? c.stop_at : count) << c.first;
  }
}

TEST_F(FilesTest, RecordsWrittenInBlocksAndCopiesInBlocksAreTheSameBytes) {
  std::string bytes;
  for (int i = 0; bytes.size() < 3 * kRecordBlockBytes; ++i) bytes += std::to_string(i) + ":";
  bytes.resize(bytes.size() - bytes.size() % 7);
  ReplaceFileInBlocks("NEW.DAT", [&](OpenFile& f) {
    RecordWriter writer(&f, 7);
    for (std::size_t at = 0; at < bytes.size(); at += 7) writer.Add(std::string_view(bytes).substr(at, 7));
    writer.Flush();
  });
  EXPECT_EQ(ReadWholeFile("NEW.DAT", Share::kNone), bytes);
  Write("OLD.DAT", bytes + "tail");
  Write("COPY.DAT", "an older copy, longer than nothing");
  CopyFileInBlocks("old.dat", "COPY.DAT", Share::kNone);
  EXPECT_EQ(ReadWholeFile("COPY.DAT", Share::kNone), bytes + "tail");
  EXPECT_EQ(ListMatching("*").size(), 3u);  // no temporary file left
}

TEST_F(FilesTest, MissingFileIsError53AndLockConflictIs70) {
  try {
    OpenFile f("NONE.DAT", OpenFile::kRead, Share::kNone);
    FAIL();
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number(), 53);
  }
  OpenFile held("LOCKED.DAT", OpenFile::kReadWrite, Share::kExclusive);
  // flock conflicts between open file descriptions, also within one process.
  try {
    OpenFile second("LOCKED.DAT", OpenFile::kRead, Share::kShared);
    FAIL();
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number(), 70);
  }
  OpenFile unlocked("LOCKED.DAT", OpenFile::kRead, Share::kNone);
  EXPECT_EQ(unlocked.Size(), 0);
  // A file kept open without its lock holds nobody out, and takes the lock
  // again only when nobody holds it against it.
  held.Unlock();
  OpenFile reader("LOCKED.DAT", OpenFile::kRead, Share::kShared);
  EXPECT_THROW(held.Lock(Share::kExclusive), RunTimeError);
  held.Lock(Share::kShared);
}

TEST_F(FilesTest, SharedOpensCoexistAndKeepWritersOutOfDenyWrite) {
  OpenFile a("S.DAT", OpenFile::kReadWrite, Share::kShared);
  OpenFile b("S.DAT", OpenFile::kReadWrite, Share::kShared);
  OpenFile reader("LOG.TXT", OpenFile::kReadWrite, Share::kShared);
  EXPECT_THROW(OpenFile("LOG.TXT", OpenFile::kAppend, Share::kDenyWrite), RunTimeError);
}

TEST_F(FilesTest, LinesSplitOnCrLfAndAppendWithCrLf) {
  Write("T.TXT", "one\r\ntwo\nthree");
  EXPECT_EQ(ReadLines("t.txt", Share::kNone), (std::vector<std::string>{"one", "two", "three"}));
  AppendLines("A.TXT", {"x", "y"}, Share::kNone);
  EXPECT_EQ(ReadWholeFile("A.TXT", Share::kNone), "x\r\ny\r\n");
  // A byte-order mark is no part of the first line; elsewhere it is text.
  EXPECT_EQ(SplitLines("\xEF\xBB\xBFSTDIO\r\n\xEF\xBB\xBFN\r\n"),
            (std::vector<std::string>{"STDIO", "\xEF\xBB\xBFN"}));
}

TEST_F(FilesTest, ReplaceFileLeavesNoTemporaryBehind) {
  Write("BULL.ANS", "old");
  ReplaceFile("bull.ans", "new contents");
  EXPECT_EQ(ReadWholeFile("BULL.ANS", Share::kNone), "new contents");
  EXPECT_EQ(ListMatching("*").size(), 1u);
}

TEST_F(FilesTest, MakeDirectoriesMakesWhatIsMissingAndRefusesAFileInTheWay) {
  MakeDirectories("out/quorrel-draw/00010065");
  EXPECT_TRUE(std::filesystem::is_directory("out/quorrel-draw/00010065"));
  MakeDirectories("out/quorrel-draw");  // there already
  MakeDirectories(dir_ + "/out/new/");
  EXPECT_TRUE(std::filesystem::is_directory("out/new"));
  Write("QUORR-DR.DAT", "");
  for (const char* blocked : {"QUORR-DR.DAT", "QUORR-DR.DAT/sub"}) {
    try {
      MakeDirectories(blocked);
      ADD_FAILURE() << blocked << " made";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.number(), kPathNotFound) << blocked;
    }
  }
}

// The process id of a process that has ended.
pid_t EndedProcess() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

TEST_F(FilesTest, ReplaceFileRemovesOnlyTheTemporariesOfKilledProcesses) {
  const std::string dead = std::to_string(EndedProcess()), alive = std::to_string(getppid());
  Write("BULL.ANS", "old");
  struct Case {
    std::string name;
    bool removed;
  };
  const Case cases[] = {
      {"BULL.ANS.~" + dead, true},             // the older form of the name
      {"BULL.ANS.~" + dead + ".a1B2c3", true},
      {"BULL.ANS.~" + alive + ".a1B2c3", false},  // its writer still runs
      {"BULL.ANS.~" + dead + ".x", false},     // not a name ReplaceFile gives
      {"BULL.ASC.~" + dead + ".a1B2c3", false},   // another file's
      {"BULL.ANS.~" + dead + ".held00", false},   // a writer holds it (another namespace's process)
  };
  for (const Case& c : cases) Write(c.name, "half");
  OpenFile held("BULL.ANS.~" + dead + ".held00", OpenFile::kRead, Share::kExclusive);
  ReplaceFile("BULL.ANS", "new");
  for (const Case& c : cases) EXPECT_EQ(std::filesystem::exists(c.name), !c.removed) << c.name;
  EXPECT_EQ(ReadWholeFile("BULL.ANS", Share::kNone), "new");
}

// Every way the door writes a file (appending, writing records, replacing
// whole) goes through a symbolic link only when no other user could have
// planted it: the link is this user's (or root's) in a directory that only
// this user, its group or root may write. The links here are this user's;
// their directories decide.
TEST_F(FilesTest, WritersGoThroughOnlyLinksNoOtherUserCouldHavePlanted) {
  namespace fs = std::filesystem;
  struct Case {
    const char* dir;
    fs::perms mode;
    bool followed;
  };
  const Case cases[] = {
      {"own", fs::perms(0755), true},
      {"open", fs::perms(0777), false},
      {"sticky", fs::perms(01777), false},
  };
  using Writer = std::function<void(const std::string&)>;
  const std::pair<const char*, Writer> writers[] = {
      {"append", [](const std::string& n) { AppendLines(n, {"new"}, Share::kNone); }},
      {"record", [](const std::string& n) { RecordFile(n, 3, Share::kNone).Write(1, "new"); }},
      {"replace", [](const std::string& n) { ReplaceFile(n, "new"); }},
  };
  for (const Case& c : cases) {
    fs::create_directory(c.dir);
    fs::permissions(c.dir, c.mode);
    for (const auto& [how, write] : writers) {
      SCOPED_TRACE(std::string(c.dir) + " " + how);
      const std::string target = std::string("target-") + c.dir + "-" + how;
      const std::string link = std::string(c.dir) + "/" + how;
      Write(target, "old");
      fs::create_symlink("../" + target, link);
      if (c.followed) {
        write(link);
        EXPECT_NE(ReadWholeFile(target, Share::kNone), "old");
      } else {
        try {
          write(link);
          ADD_FAILURE() << "written through the link";
        } catch (const RunTimeError& e) {
          EXPECT_EQ(e.number(), kPermissionDenied);
          EXPECT_NE(std::string(e.what()).find(link + " is a symbolic link in " + c.dir), std::string::npos)
              << e.what();
        }
        EXPECT_EQ(ReadWholeFile(target, Share::kNone), "old");
      }
      EXPECT_TRUE(fs::is_symlink(link));
    }
  }
}

// A file the door makes is its user's and group's alone as the umask
// allows, unless others are to read it; a file replaced keeps its mode.
TEST_F(FilesTest, NewFilesGetTheModeOfTheirReadersAndReplacedOnesKeepTheirs) {
  const mode_t old_mask = umask(002);
  AppendLines("LOG", {"x"}, Share::kNone);
  ReplaceFile("GAME", "x");
  ReplaceFile("BULLETIN", "x", Readers::kEveryone);
  Write("KEPT", "x");
  chmod("KEPT", 0604);
  ReplaceFile("KEPT", "y");
  umask(old_mask);
  const std::pair<const char*, mode_t> expected[] = {{"LOG", 0660}, {"GAME", 0660}, {"BULLETIN", 0644}, {"KEPT", 0604}};
  for (const auto& [name, mode] : expected) {
    struct stat st {};
    ASSERT_EQ(stat(name, &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode) << name;
  }
}

}  // namespace
}  // namespace qd
