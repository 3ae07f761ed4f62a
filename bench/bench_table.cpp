// bench_table DIR: the one table `make bench` prints, from the results that
// scripts/run-bench leaves in DIR:
//
//   info.txt              "name value" lines: build, load average, how long
//                         the run took
//   node.txt, bytes.txt,  "name value" lines of node_probe, byte_map and
//   visits.txt            visit_probe
//   *.csv                 Google Benchmark results (--benchmark_out_format=csv)
//
// Batch times are CPU times (the machine is shared: a process's CPU time
// moves less with the load than its wall time), except the two one-second
// goals, which are wall times. Growth is the exponent k of n^k between the
// two largest sizes: n log n is 1.1 there, a quadratic algorithm 2. Visits
// show the wall time the caller waits and the node's CPU time; the goals
// "twice the time of reading the file once" compare CPU times, the others
// wall times.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Values = std::map<std::string, std::string>;

// ---- Reading the results -----------------------------------------------------

Values ReadValues(const fs::path& file) {
  // Each line's first word is the name and the rest, after the whitespace that follows it, is the
  // value. A repeated name keeps its last value. A missing or unreadable file gives an empty map,
  // so every figure read from it later is NAN or "?".
  Values v;
  std::ifstream in(file);
  std::string name, value;
  while (in >> name && std::getline(in >> std::ws, value)) v[name] = value;
  return v;
}

double Number(const Values& v, const std::string& name) {
  auto it = v.find(name);
  // An absent name gives NAN, which carries through the arithmetic into "-" cells and unmet goals;
  // a value that is not a number reads as 0.
  return it == v.end() ? NAN : std::atof(it->second.c_str());
}

// One benchmark run from a CSV row: times in seconds (NAN when the column is empty), the error
// text when the run failed, and the user counters by column name.
struct Result {
  double real_s = NAN;
  double cpu_s = NAN;
  std::string error;
  std::map<std::string, double> counters;
};

// Splits at commas outside double quotes and drops the quotes themselves: "\"BM_X/100\",1,2.5"
// gives BM_X/100, 1 and 2.5.
std::vector<std::string> CsvFields(const std::string& line) {
  std::vector<std::string> out;
  std::string field;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    else if (c == ',' && !quoted) out.push_back(field), field.clear();
    else field += c;
  }
  // The last field has no comma after it; an empty line still yields one empty field, which
  // ReadBenchmarks skips through f[0].empty().
  out.push_back(field);
  return out;
}

double UnitSeconds(const std::string& unit) {
  if (unit == "ns") return 1e-9;
  if (unit == "us") return 1e-6;
  if (unit == "ms") return 1e-3;
  // Any other unit, "s" included, counts as seconds.
  return 1;
}

// A run's name without the options that Google Benchmark adds to it
// ("BM_X/500/iterations:1" is "BM_X/500").
std::string BaseName(const std::string& name) {
  std::string out;
  std::size_t start = 0;
  // Walks the '/'-separated parts, drops each part holding ':' and joins the rest again with '/':
  // "BM_X/500/iterations:1" has the parts BM_X, 500 and iterations:1, and keeps the first two.
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    if (part.find(':') == std::string::npos) out += (out.empty() ? "" : "/") + part;
    start = end + 1;
  }
  return out;
}

// Every benchmark of every CSV file in `dir`, by its name ("BM_X/100").
std::map<std::string, Result> ReadBenchmarks(const fs::path& dir) {
  std::map<std::string, Result> out;
  // Every ".csv" file in the directory is read, in the directory's order; when two rows share a
  // base name, the one read last wins.
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    if (e.path().extension() != ".csv") continue;
    std::ifstream in(e.path());
    std::string line;
    std::vector<std::string> header;
    while (std::getline(in, line)) {
      std::vector<std::string> f = CsvFields(line);
      // Lines before the first header row, and lines whose first field is empty, are skipped.
      if (f.empty() || f[0].empty()) continue;
      // A row starting with "name" is a header and replaces the previous one, so each file is read
      // by its own header.
      if (f[0] == "name") {
        header = f;
        continue;
      }
      // A row shorter than the header is skipped, so every header column has a field in the row.
      if (header.empty() || f.size() < header.size()) continue;
      Result r;
      // Column 0 is the name. Google Benchmark's CSV has fixed columns up to error_message at
      // index 9 and user counters from index 10 on, which is why counters start there. A non-empty
      // error_message replaces the plain "error" set from error_occurred.
      for (std::size_t i = 1; i < header.size(); ++i) {
        if (header[i] == "error_occurred" && f[i] == "true") r.error = "error";
        else if (header[i] == "error_message" && !f[i].empty()) r.error = f[i];
        else if (i >= 10 && !f[i].empty()) r.counters[header[i]] = std::atof(f[i].c_str());
      }
      // Real time (column 2) and CPU time (column 3) are both in the row's time_unit (column 4):
      // 2500 in "us" becomes 0.0025 s.
      const double unit = UnitSeconds(f[4]);
      if (!f[2].empty()) r.real_s = std::atof(f[2].c_str()) * unit;
      if (!f[3].empty()) r.cpu_s = std::atof(f[3].c_str()) * unit;
      // Keyed without the options Google Benchmark appends, so rows are looked up as "BM_X/500".
      out[BaseName(f[0])] = r;
    }
  }
  return out;
}

// ---- Formatting --------------------------------------------------------------

std::string Format(const char* format, double value) {
  char buffer[64];
  // snprintf truncates at the 63 characters the buffer holds; every format here prints one double.
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// Three significant figures in the unit that suits.
std::string Time(double s) {
  if (std::isnan(s)) return "-";
  struct Unit {
    double scale;
    const char* name;
  };
  // Takes the first unit, largest first, in which the value is at least 1, and falls back to
  // nanoseconds below that. For example, 0.0042 s is 4.2 in ms and prints "4.20 ms", and 0.000123
  // s prints "123 µs". The format gives two decimals under 10, one under 100, and none above.
  for (const Unit& u : {Unit{1, "s"}, Unit{1e-3, "ms"}, Unit{1e-6, "µs"}, Unit{1e-9, "ns"}}) {
    const double v = s / u.scale;
    if (std::fabs(v) >= 1 || u.scale == 1e-9) {
      const char* f = std::fabs(v) >= 100 ? "%.0f" : std::fabs(v) >= 10 ? "%.1f" : "%.2f";
      return Format(f, v) + " " + u.name;
    }
  }
  return "-";
}

std::string Grouped(double n) {
  // Rounds to whole units first, then puts a comma before each group of three digits counted from
  // the right: "1234567" gets commas before indices 1 and 4, giving "1,234,567".
  const std::string digits = Format("%.0f", std::fabs(n));
  std::string out = n < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// Kilobytes to megabytes of 1024 kB: 16384 kB is "16.0 MB".
std::string Megabytes(double kb) { return std::isnan(kb) ? "-" : Format("%.1f MB", kb / 1024); }

// A positive saving is shown as a negative count of bytes ("-1,234"); zero, negative or NAN shows
// "0".
std::string Saved(double bytes) { return bytes > 0 ? "-" + Grouped(bytes) : "0"; }

// Sign from s, magnitude from Time: -0.0005 gives "-500 µs".
std::string Signed(double s) { return (s >= 0 ? "+" : "-") + Time(std::fabs(s)); }

std::string Verdict(bool met) { return met ? "yes" : "NO"; }

// Column widths in characters, "µ" counting one.
std::size_t Width(const std::string& s) {
  std::size_t n = 0;
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "500 µs", seven bytes,
  // is six wide.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// Rows are kept until Print, so each column's width is known from all of them; an empty row stands
// for a rule.
class Table {
 public:
  void Row(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }
  void Rule() { rows_.push_back({}); }
  void Print() const {
    std::vector<std::size_t> width;
    // Rows may have different numbers of cells; the width vector grows to fit the longest row.
    for (const auto& r : rows_)
      for (std::size_t i = 0; i < r.size(); ++i) {
        if (width.size() <= i) width.push_back(0);
        width[i] = std::max(width[i], Width(r[i]));
      }
    std::size_t total = 0;
    // Every column takes its width plus two spaces, so widths 3 and 5 make a rule of 10 dashes.
    for (std::size_t w : width) total += w + 2;
    for (const auto& r : rows_) {
      if (r.empty()) {
        std::printf("%s\n", std::string(total, '-').c_str());
        continue;
      }
      std::string line;
      // Pads each cell by display width, not byte count, so "µ" cells line up; the trailing spaces
      // of the last cell are then dropped.
      for (std::size_t i = 0; i < r.size(); ++i) line += r[i] + std::string(width[i] - Width(r[i]) + 2, ' ');
      while (!line.empty() && line.back() == ' ') line.pop_back();
      std::printf("%s\n", line.c_str());
    }
  }

 private:
  std::vector<std::vector<std::string>> rows_;
};

// ---- The rows ------------------------------------------------------------------

const Result* Find(const std::map<std::string, Result>& b, const std::string& name) {
  auto it = b.find(name);
  // The pointer stays valid while the map is unchanged, which holds for main's const map.
  return it == b.end() ? nullptr : &it->second;
}

// One measure of section 4: a fast benchmark and, optionally, a literal one, each run at every
// size in sizes. shown must have one entry per size.
struct Batch {
  const char* label;
  const char* fast;                  // benchmark name without "/size"
  const char* literal;               // the literal algorithm's, or nullptr
  std::vector<int> sizes;            // the argument of each size
  std::vector<std::string> shown;    // how each size is shown
  const char* wall_goal = nullptr;   // the largest size's wall time is to stay under 1 s
};

// The exponent k of n^k between the two largest sizes that have a time.
double Growth(const std::vector<double>& times, const std::vector<int>& sizes) {
  // Walks pairs from the largest size down and takes the first pair where both times exist and the
  // smaller one is positive. With 0.012 s at 1,000 and 0.15 s at 10,000, the growth is
  // log(12.5)/log(10) = 1.10. If the 10,000 run is missing, the pair 100 to 1,000 is used instead.
  // With no usable pair the result is NAN.
  for (std::size_t i = times.size(); i-- > 1;) {
    if (!std::isnan(times[i]) && !std::isnan(times[i - 1]) && times[i - 1] > 0)
      return std::log(times[i] / times[i - 1]) / std::log(static_cast<double>(sizes[i]) / sizes[i - 1]);
  }
  return NAN;
}

std::string Speedup(double literal, double fast) {
  // x is the literal time over the fast one: 2.0 s against 0.05 s gives 40, shown "40x faster";
  // 0.5 s against 1.0 s gives 0.5, shown "2.0x slower".
  const double x = literal / fast;
  if (x < 1) return Format("%.1fx slower", 1 / x);
  return Format(x < 10 ? "%.1fx faster" : "%.0fx faster", x);
}

void AddBatch(Table& t, const std::map<std::string, Result>& b, const Batch& batch, bool* all_met) {
  std::vector<double> times, literal_times;
  // failed marks any size whose fast run is missing, errored or disagrees with the literal output;
  // it makes the growth goal unmet whatever the growth.
  bool failed = false;
  for (std::size_t i = 0; i < batch.sizes.size(); ++i) {
    const std::string size = std::to_string(batch.sizes[i]);
    const Result* fast = Find(b, std::string(batch.fast) + "/" + size);
    const Result* literal = batch.literal ? Find(b, std::string(batch.literal) + "/" + size) : nullptr;
    times.push_back(fast ? fast->cpu_s : NAN);
    literal_times.push_back(literal ? literal->cpu_s : NAN);
    // When a literal benchmark is named but has no result at this size, the cell reads "literal
    // too slow"; when none is named, it stays empty.
    std::string reference = batch.literal ? (literal ? "literal " + Time(literal->cpu_s) : "literal too slow") : "";
    std::string comparison;
    // The speed-up needs both runs and a positive literal time.
    if (fast && literal && literal->cpu_s > 0) comparison = Speedup(literal->cpu_s, fast->cpu_s);
    // The check of identical output is counted on whichever of the two ran it.
    const Result* checked = fast && fast->counters.count("same_as_literal")         ? fast
                            : literal && literal->counters.count("same_as_literal") ? literal
                                                                                    : nullptr;
    if (checked) {
      // The counter is 1 when the outputs matched; any other value counts as a difference.
      const bool same = checked->counters.at("same_as_literal") == 1;
      comparison += std::string(comparison.empty() ? "" : ", ") + (same ? "same output" : "OUTPUT DIFFERS");
      failed = failed || !same;
    }
    // An error on either run is appended to the comparison and fails the batch.
    for (const Result* r : {fast, literal}) {
      if (r && !r->error.empty()) {
        comparison += std::string(comparison.empty() ? "" : ", ") + "FAILED: " + r->error;
        failed = true;
      }
    }
    if (!fast) failed = true;
    // Only the first size's row carries the section number and label; the cells follow the
    // header's columns: #, measure, size, result, reference, comparison, goal, met.
    t.Row({i == 0 ? "4" : "", i == 0 ? batch.label : "", batch.shown[i], fast ? Time(fast->cpu_s) : "missing", reference,
           comparison, "", ""});
  }
  const double growth = Growth(times, batch.sizes);
  const double literal_growth = Growth(literal_times, batch.sizes);
  // A NAN growth compares false, so a batch with fewer than two usable sizes fails its goal; 1.3
  // leaves room above n log n's 1.1.
  const bool growth_met = !failed && growth <= 1.3;
  t.Row({"", "", "growth", "n^" + Format("%.2f", growth), std::isnan(literal_growth) ? "" : "literal n^" + Format("%.2f", literal_growth),
         "", "<= n log n (n^1.3)", Verdict(growth_met)});
  *all_met = *all_met && growth_met;
  if (batch.wall_goal) {
    // The wall goal looks only at the largest size's real time. A missing run or a NAN time counts
    // as not met, and failed is not consulted.
    const Result* largest = Find(b, std::string(batch.fast) + "/" + std::to_string(batch.sizes.back()));
    const bool wall_met = largest && largest->real_s < 1.0;
    t.Row({"", "", "wall", largest ? Time(largest->real_s) : "missing", "", "", std::string(batch.wall_goal) + " < 1 s",
           Verdict(wall_met)});
    *all_met = *all_met && wall_met;
  }
}

std::string Duration(double s) {
  if (std::isnan(s)) return "?";
  // Rounds to whole seconds before splitting: 125.4 s becomes 125, shown as "2 min 5 s".
  const long whole = std::lround(s);
  return whole >= 60 ? Format("%.0f min ", std::floor(whole / 60.0)) + Format("%.0f s", static_cast<double>(whole % 60))
                     : Format("%.0f s", static_cast<double>(whole));
}

// 7. Whole visits in months of 0 to 1,000,000 players, beside reading the
// player file once; the goals apply at the largest size.
void AddVisits(Table& t, const Values& v, bool* all_met) {
  // Values are read as "p<n>_<name>", for example p10000_card, p10000_card_cpu and
  // p10000_card_peak_kb, with p10000_read_once_cpu as the reference.
  const std::vector<long> sizes = {0, 10000, 100000, 1000000};
  auto at = [&](long n, const std::string& name) { return Number(v, "p" + std::to_string(n) + "_" + name); };
  auto times = [&](long n, const std::string& name) {
    return Time(at(n, name)) + " (CPU " + Time(at(n, name + "_cpu")) + ")";
  };
  struct Figure {
    const char* name;
    const char* label;
    const char* goal;     // at the largest size
    bool twice_the_read;  // goal: CPU at most twice the read's
    double wall_limit_s;  // goal: wall time under this (0: none)
    double peak_limit_mb; // goal: peak memory under this (0: none)
  };
  // A zero limit means that kind of goal is not checked for the figure.
  const Figure figures[] = {
      {"menu_known", "Welcome key to start menu, known caller", "CPU <= 2x the read", true, 0, 0},
      {"menu_new", "Welcome key to start menu, new caller", "CPU <= 2x the read", true, 0, 0},
      {"card", "Score card, first page", "< 300 ms", false, 0.300, 0},
      {"history", "Month history, first page", "< 300 ms", false, 0.300, 0},
      {"close", "Saving close; peak of the whole visit", "CPU <= 2x the read, < 16 MB", true, 0, 16},
      {"rollover", "Month rollover (welcome key to menu)", "< 2.00 s, < 64 MB", false, 2.0, 64},
  };
  bool first = true;
  for (const Figure& f : figures) {
    for (long n : sizes) {
      const bool largest = n == sizes.back();
      const double cpu = at(n, std::string(f.name) + "_cpu"), read = at(n, "read_once_cpu");
      const double peak_kb = at(n, std::string(f.name) + "_peak_kb");
      std::string verdict;
      // Only the largest size, 1,000,000, gets a verdict, and the CPU time must exist. A NAN read
      // time, wall time or peak also fails, since every comparison with NAN is false.
      if (largest) {
        bool met = !std::isnan(cpu);
        if (f.twice_the_read) met = met && cpu <= 2 * read;
        if (f.wall_limit_s > 0) met = met && at(n, f.name) < f.wall_limit_s;
        if (f.peak_limit_mb > 0) met = met && peak_kb < f.peak_limit_mb * 1024;
        *all_met = *all_met && met;
        verdict = Verdict(met);
      }
      // The section number appears only on the very first row, and each label only on its size-0
      // row. The CPU ratio prints as inf or nan when the read took no CPU time.
      t.Row({first ? "7" : "", n == sizes.front() ? f.label : "", Grouped(static_cast<double>(n)), times(n, f.name),
             "read once " + times(n, "read_once"), Format("CPU %.1fx the read, peak ", cpu / read) + Megabytes(peak_kb),
             largest ? f.goal : "", verdict});
      first = false;
    }
  }
  // Resident memory follows for every size, with no goal.
  for (long n : sizes)
    t.Row({"", n == sizes.front() ? "Resident when waiting, after the lookup" : "", Grouped(static_cast<double>(n)),
           Megabytes(at(n, "idle_kb")), "after score card and history " + Megabytes(at(n, "idle_after_lists_kb")), "",
           "", ""});
}

}  // namespace

int main(int argc, char** argv) {
  // Exits with 2 and a usage line unless given exactly one directory.
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_table RESULTS_DIR\n");
    return 2;
  }
  const fs::path dir = argv[1];
  // A missing results file reads as an empty map, so its figures show "-" or "?" and the goals
  // that depend on it read "NO".
  const Values info = ReadValues(dir / "info.txt");
  const Values node = ReadValues(dir / "node.txt");
  const Values bytes = ReadValues(dir / "bytes.txt");
  const Values visits = ReadValues(dir / "visits.txt");
  const std::map<std::string, Result> b = ReadBenchmarks(dir);
  // Gives the raw string, or "?" when the name is absent.
  auto text = [](const Values& v, const char* name) { return v.count(name) ? v.at(name) : std::string("?"); };
  bool all_met = true;
  // Each goal both yields its verdict and folds into all_met, which the footer reports once the
  // whole table is built.
  auto goal = [&](bool met) {
    all_met = all_met && met;
    return Verdict(met);
  };

  Table t;
  t.Row({"#", "Measure", "Size", "Result", "Reference", "Comparison", "Goal", "Met"});
  t.Rule();

  // 1. Idle cost: the node beside the floor (poll() with no time-out) and a
  // fixed quarter-second poll loop, over the same seconds.
  const double idle_s = Number(node, "idle_seconds"), idle_cpu = Number(node, "idle_cpu");
  // idle_share is a percent of one core: 0.0006 s of CPU over 60 s is 0.001%, so 500 nodes use
  // 0.5% and meet the goal.
  const double idle_share = idle_cpu / idle_s * 100, idle_wakeups = Number(node, "idle_wakeups");
  t.Row({"1", "Idle at the start menu: CPU", Format("%.0f s", idle_s), Time(idle_cpu) + Format(" = %.4f%%", idle_share),
         "poll, no time-out " + Time(Number(node, "poll_floor_cpu")) + "; every 250 ms " + Time(Number(node, "poll_250ms_cpu")),
         Format("500 nodes: %.2f%% of a core", 500 * idle_share), "500 nodes < 1% of a core", goal(500 * idle_share < 1)});
  // The goal is at most 0.1 wake-ups a second: 6 in 60 s just meets it.
  t.Row({"", "  wake-ups", "", Format("%.0f", idle_wakeups) + Format(" = %.2f/s", idle_wakeups / idle_s),
         "poll, no time-out " + Format("%.0f", Number(node, "poll_floor_wakeups")) + "; every 250 ms " +
             Format("%.0f", Number(node, "poll_250ms_wakeups")),
         "", "<= 1 per 10 s", goal(idle_wakeups / idle_s <= 0.1)});
  t.Row({"", "  resident memory", "", Megabytes(Number(node, "idle_resident_kb")), "", "", "", ""});
  // 2. Start-up.
  const double startup = Number(node, "startup_median"), truth = Number(node, "true_median");
  // Judged on the median minus /bin/true's median: 0.012 s against 0.004 s shows "+8.00 ms", under
  // the 10 ms allowed.
  t.Row({"2", "Start-up to the first welcome byte", "median", Time(startup), "/bin/true " + Time(truth), Signed(startup - truth),
         "< 10 ms above", goal(startup - truth < 0.010)});
  t.Row({"", "", "90th pct", Time(Number(node, "startup_p90")), "/bin/true " + Time(Number(node, "true_p90")), "", "", ""});
  // 3. Key latency.
  const double key = Number(node, "key_median"), echo = Number(node, "pty_echo_median");
  t.Row({"3", "Key latency: bet change", "median", Time(key), "pty echo " + Time(echo), Signed(key - echo), "< 1 ms above",
         goal(key - echo < 0.001)});
  t.Row({"", "", "90th pct", Time(Number(node, "key_p90")), "pty echo " + Time(Number(node, "pty_echo_p90")), "", "", ""});
  const double watched = Number(node, "key_watched_median");
  // The ratio of the two medians; the goal allows the watched node 20% more.
  t.Row({"", "  on a node being watched", "median", Time(watched), "unwatched " + Time(key), Format("%.2f times", watched / key),
         "<= 1.2 times", goal(watched <= 1.2 * key)});
  t.Row({"", "", "90th pct", Time(Number(node, "key_watched_p90")), "unwatched " + Time(Number(node, "key_p90")), "", "", ""});
  t.Rule();

  // 4. Batch work.
  const std::vector<std::string> players = {"100", "1,000", "10,000"};
  // Sizes are player counts, shown as "100" to "10,000".
  AddBatch(t, b, {"Ranking", "BM_RankPlayers", "BM_RankByExchangePasses", {100, 1000, 10000}, players}, &all_met);
  AddBatch(t, b, {"Score card data", "BM_ScoreCardData", "BM_LiteralScoreCardData", {100, 1000, 10000}, players}, &all_met);
  AddBatch(t, b, {"Bulletins", "BM_WriteBulletins", "BM_WriteLiteralBulletins", {100, 1000, 10000}, players}, &all_met);
  AddBatch(t, b, {"Month rollover", "BM_MonthRollover", "BM_RankFileByExchangePasses", {100, 1000, 10000}, players, "10,000 players"},
           &all_met);
  const std::vector<std::string> records = {"20x50", "20x500", "20x5,000"};
  // Sizes print as "20x50" to "20x5,000"; the wall goal's label, 100,000 records, is the product
  // at the largest size.
  AddBatch(t, b, {"League merge, empty master", "BM_IndexedMergeIntoEmptyMaster", "BM_LiteralMergeIntoEmptyMaster", {50, 500, 5000},
                  records, "100,000 records"},
           &all_met);
  // With no literal benchmark, the reference and comparison cells stay empty and no literal growth
  // is shown.
  AddBatch(t, b, {"League merge, full master", "BM_IndexedMergeIntoFullMaster", nullptr, {50, 500, 5000}, records, "100,000 records"},
           &all_met);
  t.Rule();

  // 5. Hand evaluation.
  // Compiler optimisation matters most here: the figure to quote is a Release build's.
  const std::string build_type = text(info, "build_type");
  // Hand evaluation has no verdict and leaves all_met alone; the goal cell only flags a build that
  // is not Release.
  if (const Result* h = Find(b, "BM_EvaluateAllHands")) {
    double total = 0;
    // The count of hands is the sum of every counter except hands_per_second; the rate is that sum
    // over the run's CPU time.
    for (const auto& [name, n] : h->counters) total += name == "hands_per_second" ? 0 : n;
    t.Row({"5", "Hand evaluation", Grouped(total), Grouped(total / h->cpu_s) + " hands/s", build_type + " build",
           Time(h->cpu_s) + " for all", build_type == "Release" ? "" : "NOT A RELEASE BUILD", ""});
  } else {
    t.Row({"5", "Hand evaluation", "", "missing", "", "", "", ""});
  }
  t.Rule();

  // 6. Bytes to the caller.
  auto bytes_row = [&](const char* number, const char* label, const std::string& p) {
    // Reads the figures byte_map prints under the prefix p ("board", "redraw", "hand"); none of
    // these rows has a verdict.
    t.Row({number, label, "", Grouped(Number(bytes, p + "_bytes")) + " bytes", Grouped(Number(bytes, p + "_writes")) + " writes",
           Grouped(Number(bytes, p + "_dead")) + " dead",
           "screens " + Saved(Number(bytes, p + "_screen_saving")) + ", code " + Saved(Number(bytes, p + "_code_saving")), ""});
  };
  bytes_row("6", "Bytes to the caller: board", "board");
  bytes_row("", "  board over itself (R)", "redraw");
  bytes_row("", "  one whole hand", "hand");
  // Rows for another screen library appear only when that comparison ran; the percent is the share
  // saved, so 1,000 bytes down to 800 is "20.0% fewer".
  if (bytes.count("library_same_view")) {
    const bool same = Number(bytes, "library_same_view") == 1;
    for (const char* p : {"board", "hand"}) {
      const double before = Number(bytes, std::string(p) + "_bytes"), after = Number(bytes, std::string("library_") + p + "_bytes");
      t.Row({"", std::string("  ") + p + ", other screen library", "", Grouped(after) + " bytes", "",
             Format("%.1f%% fewer", (before - after) / before * 100), same ? "caller sees the same" : "CALLER SEES OTHERWISE", ""});
    }
  }

  t.Rule();
  // Section 7 is added last, before anything reads all_met.
  AddVisits(t, visits, &all_met);

  // Build facts come from info.txt; missing values print "?".
  std::printf("Quorrel Draw benchmarks: %s build in %s, %s CPUs, load average %s at the start, %s at the end\n",
              text(info, "build_type").c_str(), text(info, "build_dir").c_str(), text(info, "cpus").c_str(),
              text(info, "load_start").c_str(), text(info, "load_end").c_str());
  std::printf("The run took %s (building %s, measuring %s)\n\n", Duration(Number(info, "total_s")).c_str(),
              Duration(Number(info, "build_s")).c_str(), Duration(Number(info, "measure_s")).c_str());
  t.Print();
  // all_met is final only here, after every row has been added; printing the footer earlier would
  // miss later goals.
  std::printf(
      "\nReferences are measured in the same run. Batch times are CPU times; growth is the exponent\n"
      "between the two largest sizes (n log n gives 1.1, a quadratic algorithm 2). Idle: %s read and\n"
      "%s write calls, %s bytes to the caller. Bytes: \"dead\" change nothing the caller sees; what\n"
      "edits of the screens and changes of the code's writes could save. Visits: the wall time the\n"
      "caller waits (medians), the node's CPU time in brackets, beside the CPU time of reading the\n"
      "player file once; peak: the most the visit's process had held resident by the step's end.\n"
      "\nGoals: %s\n",
      text(node, "idle_read_calls").c_str(), text(node, "idle_write_calls").c_str(),
      text(node, "idle_bytes_to_caller").c_str(), all_met ? "all met" : "NOT ALL MET (see the Met column)");
  return 0;
}
