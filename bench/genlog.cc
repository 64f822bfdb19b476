// genlog: writes a board and a mail log of a chosen size for timing runs,
// plus the per-base counts a run over that log must report. The counts come
// from what the generator itself wrote, never from the program's own grammar.
//
// Usage: genlog [--size BYTES] [--lf] [--seed N] [--early BYTES] DIR
//   DIR/STATUS.DAT        data directory C:\DATA (DIR is meant to be drive C:)
//   DIR/DATA/BOARDS.DAT   200 bases of types 1-3, a base of type 0, a second
//                         base under an earlier base's file name
//   DIR/TELEMAIL.LOG      one date header a day from 06/01/99 on, then about
//                         two thousand lines a day in mail runs (inbound, purge,
//                         outbound, other text between): 40% inbound, 35%
//                         outbound, 5% purge, 20% other lines; CR LF line ends
//                         (LF with --lf), until the log holds at least BYTES bytes
//   DIR/expected.txt      name|inbound|outbound per reported base, then
//                         Total|inbound|outbound, for the whole log with /N /G
//   DIR/early.txt         with --early: the TO date (mm/dd/yy) whose window
//                         ends at a header within the log's first BYTES bytes
//   DIR/expected-early.txt  the counts of that window, in the same form
//
// The same seed gives the same log, and a smaller size a prefix of a larger one.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "board_files.h"

namespace {

namespace fs = std::filesystem;

// splitmix64: fast, deterministic, good enough for a log's mix of lines.
struct Random {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  unsigned below(unsigned n) { return static_cast<unsigned>(next() % n); }
};

struct Base {
  std::string fileName;
  std::string displayName;
  std::uint8_t type;
  bool reported;  // selected under /N /G and first of its file name
  std::int64_t inbound = 0;
  std::int64_t outbound = 0;
};

struct Board {
  std::vector<Base> bases;            // BOARDS.DAT order
  std::vector<std::string> logNames;  // names the log mentions: board names and strangers
  std::unordered_map<std::string, std::size_t> firstWithName;
};

std::string baseFileName(Random& rnd, std::size_t number) {
  static constexpr std::string_view kStems[] = {"FIDO",  "C_",  "RETRO", "DOS", "BBS", "NET",  "GRP",
                                                "LINUX", "HAM", "SCI",   "ART", "TG",  "ECHO", "CHAT"};
  std::string name(kStems[rnd.below(std::size(kStems))]);
  name += std::to_string(number);
  if (name.size() > 8) name = name.substr(name.size() - 8);
  return name;
}

Board makeBoard(Random& rnd) {
  Board board;
  for (std::size_t i = 1; i <= 200; ++i) {
    Base base;
    base.fileName = baseFileName(rnd, i);
    char display[41];
    std::snprintf(display, sizeof display, "Bench Base %03zu", i);
    base.displayName = display;
    unsigned pick = rnd.below(10);
    base.type = pick == 0 ? qv::boardgen::kNetMail : pick == 1 ? qv::boardgen::kGroupMail : qv::boardgen::kEchoMail;
    board.bases.push_back(base);
  }
  // A base no switch selects, and a later base under an earlier base's file
  // name: the log's lines for that name all belong to the earlier one.
  board.bases.push_back({"OLDBASE", "Bench Deleted Base", 0, false});
  board.bases.push_back({board.bases[41].fileName, "Bench Second Name", qv::boardgen::kEchoMail, false});
  for (std::size_t i = 0; i < board.bases.size(); ++i) {
    Base& base = board.bases[i];
    bool first = board.firstWithName.emplace(base.fileName, i).second;
    base.reported = first && base.type >= 1 && base.type <= 3;
    board.logNames.push_back(base.fileName);
  }
  // Names a log of a long-lived board holds that no base answers to.
  for (std::string stranger : {"GONEECHO", "fido1", "NEWBASE", "TESTING", "ABCDEFGHIJ", "X"}) {
    board.logNames.push_back(stranger);
  }
  return board;
}

bool writeFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::string expectedCounts(const std::vector<Base>& bases) {
  std::string text;
  std::int64_t in = 0, out = 0;
  for (const Base& base : bases) {
    bool selected = base.type >= 1 && base.type <= 3;
    if (!selected) continue;
    text += base.displayName + "|" + std::to_string(base.inbound) + "|" + std::to_string(base.outbound) + "\n";
    in += base.inbound;
    out += base.outbound;
  }
  return text + "Total|" + std::to_string(in) + "|" + std::to_string(out) + "\n";
}

struct Day {
  int year = 1999, month = 6, day = 1, weekday = 2;  // Tue 01 Jun 1999
  static int length(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
  }
  void advance() {
    weekday = (weekday + 1) % 7;
    if (++day > length(year, month)) {
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
  }
};

// Writes the log through a large buffer; counts what it has written.
class LogWriter {
 public:
  explicit LogWriter(const fs::path& path, bool lf) : lf_(lf) {
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) {
      std::cerr << "genlog: cannot write " << path << "\n";
      std::exit(1);
    }
    buffer_.reserve(kChunk + 1024);
  }
  ~LogWriter() { finish(); }
  void line(std::string_view text) {
    buffer_.append(text);
    buffer_.append(lf_ ? "\n" : "\r\n");
    if (buffer_.size() >= kChunk) flush();
  }
  std::uint64_t written() const { return written_ + buffer_.size(); }
  void finish() {
    if (file_ == nullptr) return;
    flush();
    if (std::fclose(file_) != 0) {
      std::cerr << "genlog: cannot write the log\n";
      std::exit(1);
    }
    file_ = nullptr;
  }

 private:
  static constexpr std::size_t kChunk = 1 << 20;
  void flush() {
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
      std::cerr << "genlog: cannot write the log\n";
      std::exit(1);
    }
    written_ += buffer_.size();
    buffer_.clear();
  }
  std::FILE* file_ = nullptr;
  bool lf_;
  std::string buffer_;
  std::uint64_t written_ = 0;
};

// A message count as a busy hub's processor writes them: mostly small, now
// and then a large batch.
unsigned messageCount(Random& rnd) {
  unsigned pick = rnd.below(100);
  if (pick < 70) return rnd.below(20);
  if (pick < 97) return rnd.below(400);
  return rnd.below(65536);
}

void writeOtherLine(Random& rnd, LogWriter& log, std::string& text) {
  static constexpr std::string_view kFixed[] = {
      "  Scanning inbound packets in C:\\TG\\INBOUND",
      "  Mail run complete",
      "  Processing outbound mail queue",
      "  Importing mail for the local users, please wait",
      "  Reading area configuration C:\\TG\\DATA\\AREAS.BBS",
      "  No new mail in the netmail area",
  };
  unsigned pick = rnd.below(10);
  text.clear();
  if (pick < 6) {
    text = kFixed[pick];
  } else if (pick < 8) {
    // Parentheses but no direction word: the tally passes these over.
    text = "  Packed mail for 1:" + std::to_string(100 + rnd.below(900)) + "/" + std::to_string(rnd.below(100)) +
           " (crash), " + std::to_string(1 + rnd.below(9)) + " packets";
  } else {
    text = "  Bad packet from 2:" + std::to_string(200 + rnd.below(300)) + "/" + std::to_string(rnd.below(50)) +
           " renamed to " + std::to_string(10000000 + rnd.below(89999999)) + ".BAD";
  }
  log.line(text);
}

enum class LineKind { Inbound, Outbound, Purge, Other };

struct RunLine {
  unsigned phase;  // where in its mail run the line stands
  LineKind kind;
};

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t size = 1ull << 30;
  std::uint64_t seed = 1994;
  std::uint64_t early = 0;
  bool lf = false;
  fs::path dir;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--size" && i + 1 < argc) {
      size = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--seed" && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--early" && i + 1 < argc) {
      early = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--lf") {
      lf = true;
    } else if (dir.empty() && !arg.starts_with("--")) {
      dir = arg;
    } else {
      dir.clear();
      break;
    }
  }
  if (dir.empty()) {
    std::cerr << "usage: genlog [--size BYTES] [--lf] [--seed N] [--early BYTES] DIR\n";
    return 2;
  }

  Random rnd{seed};
  Board board = makeBoard(rnd);
  std::string boards;
  for (const Base& base : board.bases) boards += qv::boardgen::boardRecord(base.displayName, base.fileName, base.type);
  if (!writeFile(dir / "STATUS.DAT", qv::boardgen::statusRecord("C:\\DATA", "Bench Hub BBS")) ||
      !writeFile(dir / "DATA" / "BOARDS.DAT", boards)) {
    std::cerr << "genlog: cannot write the board files\n";
    return 1;
  }

  static constexpr std::string_view kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  LogWriter log(dir / "TELEMAIL.LOG", lf);
  Day day;
  bool firstDay = true;
  Day previous;
  std::string earlyDate, earlyCounts;  // the last window that fits the first `early` bytes
  std::string text;
  text.reserve(256);
  std::vector<RunLine> run;
  while (log.written() < size) {
    if (!firstDay && log.written() <= early) {
      // The header about to be written still starts inside the first
      // `early` bytes. A TO date of the day before it lets this header end
      // the window, with the counts as they stand now.
      char date[40];
      std::snprintf(date, sizeof date, "%02d/%02d/%02d\n", previous.month, previous.day, previous.year % 100);
      earlyDate = date;
      earlyCounts = expectedCounts(board.bases);
    }
    char header[128];
    std::snprintf(header, sizeof header, "----------  %s %02d %s %02d %02u:%02u:%02u  Mail run started",
                  kWeekdays[day.weekday].data(), day.day, kMonths[day.month - 1].data(), day.year % 100, rnd.below(24),
                  rnd.below(60), rnd.below(60));
    log.line(header);
    // A day of a busy hub: several mail runs, each tossing its inbound
    // mail, purging, then scanning outbound, with other lines in between.
    unsigned lines = 1500 + rnd.below(1000);
    while (lines > 0) {
      unsigned runLines = std::min(lines, 200 + rnd.below(400));
      lines -= runLines;
      run.clear();
      for (unsigned n = 0; n < runLines; ++n) {
        unsigned pick = rnd.below(100);
        LineKind kind = pick < 40   ? LineKind::Inbound
                        : pick < 75 ? LineKind::Outbound
                        : pick < 80 ? LineKind::Purge
                                    : LineKind::Other;
        unsigned phase = kind == LineKind::Inbound    ? 1
                         : kind == LineKind::Purge    ? 2
                         : kind == LineKind::Outbound ? 3
                                                      : rnd.below(5);
        run.push_back({phase, kind});
      }
      std::stable_sort(run.begin(), run.end(), [](const RunLine& a, const RunLine& b) { return a.phase < b.phase; });
      for (const RunLine& line : run) {
        if (line.kind == LineKind::Other) {
          writeOtherLine(rnd, log, text);
          continue;
        }
        const std::string& name = board.logNames[rnd.below(static_cast<unsigned>(board.logNames.size()))];
        unsigned count = messageCount(rnd);
        unsigned of = count + (rnd.below(4) == 0 ? rnd.below(50) : 0);
        text.clear();
        switch (line.kind) {
          case LineKind::Inbound:
            text.append("  Inbound  (").append(name).append(") - ");
            break;
          case LineKind::Outbound:
            text.append("  Outbound (").append(name).append("): ");
            break;
          default:
            text.append("  Purge    (").append(name).append(") - ");
            break;
        }
        text.append(std::to_string(count)).append(" of ").append(std::to_string(of));
        text.append(line.kind == LineKind::Inbound    ? " messages tossed"
                    : line.kind == LineKind::Outbound ? " messages exported"
                                                      : " messages removed");
        log.line(text);
        if (line.kind == LineKind::Purge) continue;
        // Only a line naming a reported base counts, and the base name is cut
        // to 8 characters before it is looked up.
        auto found = board.firstWithName.find(name.substr(0, 8));
        if (found == board.firstWithName.end()) continue;
        Base& base = board.bases[found->second];
        if (!base.reported) continue;
        (line.kind == LineKind::Inbound ? base.inbound : base.outbound) += count;
      }
    }
    previous = day;
    firstDay = false;
    day.advance();
  }
  log.finish();
  if (early != 0) {
    if (earlyDate.empty()) {
      std::cerr << "genlog: no two date headers fit in the first " << early << " bytes\n";
      return 1;
    }
    if (!writeFile(dir / "early.txt", earlyDate) || !writeFile(dir / "expected-early.txt", earlyCounts)) {
      std::cerr << "genlog: cannot write the early window files\n";
      return 1;
    }
  }
  if (!writeFile(dir / "expected.txt", expectedCounts(board.bases))) {
    std::cerr << "genlog: cannot write expected.txt\n";
    return 1;
  }
  return 0;
}
