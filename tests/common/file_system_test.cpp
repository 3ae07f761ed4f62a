// What the files do when the disk fails under them: a full disk, a torn
// write, a failed sync or rename.
#include "common/file_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "common/errors.h"
#include "common/files.h"
#include "harness/fake_platform.h"
#include "harness/faulty_file_system.h"

namespace qd::test {
namespace {

class FileSystemTest : public ::testing::Test {
 protected:
  static void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string Contents(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  int FilesInDirectory() const {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_.path())) ++n;
    return n;
  }
  ScratchDir dir_{false};
};

// A replaced file is the old one or the new one whatever fails on the
// way, and the temporary file goes.
TEST_F(FileSystemTest, AFailedReplaceKeepsTheOldFileAndLeavesNoTemporary) {
  struct Fault {
    const char* name;
    std::function<void(FaultyFileSystem&)> set;
  };
  const Fault faults[] = {
      {"full disk at the start", [](FaultyFileSystem& fs) { fs.FillAfter(0); }},
      {"full disk part way", [](FaultyFileSystem& fs) { fs.FillAfter(5); }},
      {"torn write", [](FaultyFileSystem& fs) { fs.TearNextWrite(3); }},
      {"failed sync", [](FaultyFileSystem& fs) { fs.FailSync(); }},
      {"failed rename", [](FaultyFileSystem& fs) { fs.FailRename(); }},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    Write("QUORR-DR.CHP", "the old champions");
    {
      FaultyFileSystem fs;
      fault.set(fs);
      EXPECT_THROW(ReplaceFile("QUORR-DR.CHP", "the new champions, longer"), RunTimeError);
    }
    EXPECT_EQ(Contents("QUORR-DR.CHP"), "the old champions");
    EXPECT_EQ(FilesInDirectory(), 1);
  }
}

// A record written part way is an error the caller of Write sees, and the
// partial tail an append leaves is never read as a record.
TEST_F(FileSystemTest, ATornRecordWriteIsAnErrorAndItsTailIsNoRecord) {
  RecordFile file("QUORR-DR.DAT", 10, Share::kNone);
  file.Append("AAAAAAAAAA");
  {
    FaultyFileSystem fs;
    fs.TearNextWrite(4);
    try {
      file.Append("BBBBBBBBBB");
      ADD_FAILURE() << "a torn append succeeded";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.number(), kDeviceIoError);
    }
  }
  EXPECT_EQ(Contents("QUORR-DR.DAT"), "AAAAAAAAAABBBB");
  EXPECT_EQ(file.Count(), 1);
  EXPECT_EQ(file.ReadAllRecords(), std::vector<std::string>{"AAAAAAAAAA"});
}

// A full disk stops a record write with the error, and the file system
// given back writes again.
TEST_F(FileSystemTest, AFullDiskStopsAWriteUntilTheRealFileSystemIsBack) {
  RecordFile file("QUORR-DR.DAT", 4, Share::kNone);
  {
    FaultyFileSystem fs;
    fs.FillAfter(0);
    EXPECT_THROW(file.Write(1, "AAAA"), RunTimeError);
  }
  EXPECT_EQ(file.Count(), 0);
  file.Write(1, "AAAA");
  EXPECT_EQ(file.Read(1), "AAAA");
}

// A replace that fails and cannot remove its temporary file reports its
// own failure, not the removal's; the next replace of the file removes the
// temporary left behind.
TEST_F(FileSystemTest, ATemporaryAFailedReplaceCouldNotRemoveGoesWithTheNextReplace) {
  Write("QUORR-DR.CHP", "the old champions");
  {
    FaultyFileSystem fs;
    fs.FillAfter(0);
    fs.FailDelete(EIO);
    try {
      ReplaceFile("QUORR-DR.CHP", "the new champions");
      ADD_FAILURE() << "a replace onto a full disk succeeded";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.fault().operation, "write");
      EXPECT_EQ(e.fault().os_error, ENOSPC);
    }
  }
  EXPECT_EQ(FilesInDirectory(), 2);  // the temporary could not be removed
  ReplaceFile("QUORR-DR.CHP", "the new champions");
  EXPECT_EQ(Contents("QUORR-DR.CHP"), "the new champions");
  EXPECT_EQ(FilesInDirectory(), 1);
}

// Deleting, making a file (new, exclusively, or a temporary one) and making
// a directory fail as the game's numbered error, naming the file and what
// was done to it, and change nothing.
TEST_F(FileSystemTest, EachOperationsFailureIsTheGamesErrorNamingTheFile) {
  struct Fault {
    const char* name;
    std::function<void(FaultyFileSystem&)> set;
    std::function<void()> run;
    int number;
    const char* file;
    const char* operation;
    int os_error;
  };
  const Fault faults[] = {
      {"delete", [](FaultyFileSystem& fs) { fs.FailDelete(EACCES); }, [] { DeleteFile("QUORR-DR.FBK"); },
       kPermissionDenied, "QUORR-DR.FBK", "delete", EACCES},
      {"exclusive create", [](FaultyFileSystem& fs) { fs.FailCreate(ENOSPC); },
       [] { CreateNewFile("00010065.bsy", "1\n"); }, kDeviceIoError, "00010065.bsy", "create", ENOSPC},
      {"new file", [](FaultyFileSystem& fs) { fs.FailCreate(ENOSPC); },
       [] { AppendLines("QUORR-DR.LOG", {"a line"}, Share::kNone); }, kDeviceIoError, "QUORR-DR.LOG",
       "open for appending", ENOSPC},
      {"temporary file", [](FaultyFileSystem& fs) { fs.FailCreate(ENOSPC); },
       [] { ReplaceFile("QUORR-DR.FBK", "new"); }, kDeviceIoError, "QUORR-DR.FBK", "create a temporary file for",
       ENOSPC},
      {"directory", [](FaultyFileSystem& fs) { fs.FailMakeDirectory(EROFS); }, [] { MakeDirectories("spool/node"); },
       kPermissionDenied, "spool/node", "make the directory", EROFS},
  };
  Write("QUORR-DR.FBK", "feedback");
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    {
      FaultyFileSystem fs;
      fault.set(fs);
      try {
        fault.run();
        ADD_FAILURE() << "no failure";
      } catch (const RunTimeError& e) {
        EXPECT_EQ(e.number(), fault.number);
        EXPECT_EQ(e.fault().file, fault.file);
        EXPECT_EQ(e.fault().operation, fault.operation);
        EXPECT_EQ(e.fault().os_error, fault.os_error);
      }
    }
    EXPECT_EQ(Contents("QUORR-DR.FBK"), "feedback");
    EXPECT_EQ(FilesInDirectory(), 1);
  }
}

}  // namespace
}  // namespace qd::test
