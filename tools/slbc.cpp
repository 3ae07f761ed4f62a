// slbc: the screen-library compiler.
//
//   slbc build OUT.SLB NN-name.scr ...   compile screen sources into a library
//   slbc export LIB.SLB N OUT.ANS        one screen of a library as an ANSI file
//   slbc ansi SOURCE.scr OUT.ANS         one screen source as an ANSI file
//   slbc list LIB.SLB                    the library's index
//
// The source format is described in data/screens/README.md.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/coding.h"
#include "common/errors.h"
#include "common/files.h"
#include "door/screen_file.h"
#include "screen_render.h"
#include "screen_source.h"

namespace {

using qd::slbc::SourceError;

std::string ReadSource(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SourceError(path + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Output files keep the name given (the game's own file helpers would
// upper-case a new name).
void WriteOutput(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out.flush()) throw SourceError(path + ": cannot be written");
}

// Screens that break the screen rules still compile (a half-done screen
// can be looked at), but every problem is shown.
void WarnAboutProblems(const std::string& path, const std::string& text) {
  for (const std::string& p : qd::slbc::PaintScreen(text, qd::slbc::SampleMacroValues()).problems)
    std::cerr << path << ": warning: " << p << "\n";
}

int Build(const std::vector<std::string>& args) {
  if (args.size() < 2) return -1;
  std::vector<qd::slbc::SourceFile> sources;
  for (std::size_t i = 1; i < args.size(); ++i) {
    sources.push_back({args[i], ReadSource(args[i])});
    WarnAboutProblems(args[i], qd::slbc::CompileScreenSource(sources.back().content, args[i]));
  }
  WriteOutput(args[0], qd::slbc::BuildLibrary(sources));
  return 0;
}

int Export(const std::vector<std::string>& args) {
  if (args.size() != 3) return -1;
  const std::string& number = args[1];
  if (number.empty() || number.size() > 5 || number.find_first_not_of("0123456789") != std::string::npos)
    throw SourceError(number + " is not a screen number");
  const std::string text = qd::ReadScreenText(args[0], std::stoi(number), qd::Share::kNone);
  WriteOutput(args[2], qd::slbc::ScreenToAnsi(text, qd::slbc::SampleMacroValues()));
  return 0;
}

int Ansi(const std::vector<std::string>& args) {
  if (args.size() != 2) return -1;
  const std::string text = qd::slbc::CompileScreenSource(ReadSource(args[0]), args[0]);
  WarnAboutProblems(args[0], text);
  WriteOutput(args[1], qd::slbc::ScreenToAnsi(text, qd::slbc::SampleMacroValues()));
  return 0;
}

int List(const std::vector<std::string>& args) {
  if (args.size() != 1) return -1;
  const std::string library = qd::ReadWholeFile(args[0], qd::Share::kNone);
  const int count = qd::ScreenCount(library);
  for (int n = 1; n <= count; ++n) {
    const char* entry = library.data() + static_cast<std::size_t>(n - 1) * qd::kScreenEntrySize;
    std::printf("%3d  %-20s  %5zu bytes\n", n, qd::GetText(entry + 8, qd::kScreenNameSize).c_str(),
                qd::ScreenTextFromLibrary(library, n).size());
  }
  return 0;
}

struct Command {
  const char* name;
  const char* usage;
  int (*run)(const std::vector<std::string>&);  // -1: wrong arguments
};

const Command kCommands[] = {
    {"build", "build OUT.SLB NN-name.scr ...", Build},
    {"export", "export LIB.SLB N OUT.ANS", Export},
    {"ansi", "ansi SOURCE.scr OUT.ANS", Ansi},
    {"list", "list LIB.SLB", List},
};

int Usage() {
  std::cerr << "usage:\n";
  for (const Command& c : kCommands) std::cerr << "  slbc " << c.usage << "\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string name = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  for (const Command& c : kCommands) {
    if (name != c.name) continue;
    try {
      const int status = c.run(args);
      return status < 0 ? Usage() : status;
    } catch (const SourceError& e) {
      std::cerr << e.what() << "\n";
    } catch (const qd::RunTimeError& e) {
      std::cerr << "slbc: " << e.what() << " (error " << e.number() << ")\n";
    }
    return 1;
  }
  return Usage();
}
