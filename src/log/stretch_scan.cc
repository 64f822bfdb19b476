#include "log/stretch_scan.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/processors.h"

namespace qv {
namespace {

constexpr unsigned kMostThreads = 4;
// Starting a thread and filling its buffer's pages costs about what reading
// a few MiB costs: a window of fewer stretches is read by one thread.
constexpr std::uint64_t kFewestStretches = 16;

// One stretch's bytes for a reader, from its first byte or the byte before
// it (which tells whether a line starts at the first). The first read takes
// kSlack bytes past the stretch's end too, which nearly always hold the end
// of the line that runs across it; a longer line is read on in reads that
// double, as only its first 255 characters and its end matter.
class StretchSource final : public ByteSource {
 public:
  static constexpr std::size_t kSlack = 1023;

  explicit StretchSource(const PositionedSource& log) : log_(log) {}

  void aim(std::uint64_t from, std::uint64_t end) {
    pos_ = from;
    end_ = end;
    tail_ = kSlack + 1;
  }

  long read(char* buffer, std::size_t size) override {
    std::size_t n = std::min(size, tail_);
    if (pos_ < end_) {
      n = static_cast<std::size_t>(std::min<std::uint64_t>(size, end_ - pos_ + kSlack));
    } else if (tail_ < size) {
      tail_ *= 2;
    }
    long got = log_.readAt(pos_, buffer, n);
    if (got > 0) pos_ += static_cast<std::uint64_t>(got);
    return got;
  }

 private:
  const PositionedSource& log_;
  std::uint64_t pos_ = 0;
  std::uint64_t end_ = 0;
  std::size_t tail_ = kSlack + 1;
};

// A buffer that holds a whole stretch, the byte before it and the slack.
std::size_t bufferFor(std::size_t stretchBytes) { return stretchBytes + 1 + StretchSource::kSlack; }

// What one thread reads with: the calling thread's reader when its buffer
// is large enough, else a reader of its own.
struct Worker {
  Worker(const PositionedSource& log, TextReader* shared, std::size_t buffer) : source(log) {
    if (shared == nullptr || shared->capacity() < buffer) {
      own = std::make_unique<TextReader>(source, buffer);
      shared = own.get();
    }
    reader = shared;
  }
  StretchSource source;
  std::unique_ptr<TextReader> own;
  TextReader* reader = nullptr;
};

// A stretch's outcome, counted by the thread that scans it, waiting to be
// joined.
struct StretchOutcome {
  TrafficCounts counts;
  WindowPart part;
  bool ready = false;
};

class StretchScan {
 public:
  StretchScan(const PositionedSource& log, std::uint64_t start, const StretchPlan& plan, TrafficCounts& counts,
              const WindowRules& rules, const ShortText<2>& month, TextReader& reader, PartsInOrder* parts)
      : log_(log),
        start_(start),
        bytes_(std::max<std::size_t>(plan.bytes, 1)),
        alone_(plan.alone),
        threads_(std::clamp(plan.threads, 1U, kMostThreads)),
        counts_(counts),
        parts_(parts),
        rules_(rules),
        reader_(reader) {
    window_.date.month = month;
    // Twice as many stretches as threads may wait to be joined: a thread
    // seldom waits for a slow one, and little is read past a window's end.
    outcomes_.resize(2 * std::size_t{threads_},
                     StretchOutcome{.counts = TrafficCounts(counts.entries()), .part = {}, .ready = false});
  }

  WindowPart run() {
    // The first stretches alone: a window that ends in them is not worth
    // starting the other threads.
    Worker first(log_, &reader_, bufferFor(bytes_));
    work(first, alone_);
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < threads_ && !stopped(); ++i) {
      try {
        threads.emplace_back([this] {
          guarded([this] {
            // Built on its own thread: filling a new buffer's pages does
            // not hold the others up.
            Worker w(log_, nullptr, bufferFor(bytes_));
            work(w, kNoLimit);
          });
        });
      } catch (const std::system_error&) {
        break;  // the threads already started do the work
      }
    }
    work(first, kNoLimit);
    for (std::thread& thread : threads) thread.join();
    if (error_) std::rethrow_exception(error_);
    return window_;
  }

 private:
  static constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();

  bool stopped() {
    std::lock_guard<std::mutex> lock(mutex_);
    return next_ >= stop_;
  }

  // Runs f; what it throws ends the scan and is thrown again by run().
  template <typename F>
  void guarded(F f) {
    try {
      f();
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!error_) error_ = std::current_exception();
      stop_ = 0;
      changed_.notify_all();
    }
  }

  // Scans stretches until none before limit is wanted.
  void work(Worker& w, std::uint64_t limit) {
    guarded([&] {
      std::uint64_t k = 0;
      while (take(k, limit)) {
        StretchOutcome& outcome = outcomes_[k % outcomes_.size()];
        scan(w, k, outcome, std::nullopt);
        finish(w, k, outcome);
      }
    });
  }

  // The next stretch to scan, once its outcome's place is free; false when no more
  // stretch is wanted, or the next is limit or later.
  bool take(std::uint64_t& k, std::uint64_t limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return next_ >= stop_ || next_ < joined_ + outcomes_.size(); });
    if (next_ >= stop_ || next_ >= limit) return false;
    k = next_++;
    return true;
  }

  void scan(Worker& w, std::uint64_t k, StretchOutcome& outcome, const std::optional<ShortText<2>>& month) {
    outcome.counts.clear();
    outcome.part = scanStretch(w, k, outcome.counts, month);
  }

  WindowPart scanStretch(Worker& w, std::uint64_t k, TrafficCounts& counts, const std::optional<ShortText<2>>& month) {
    const std::uint64_t from = start_ + k * bytes_;
    const std::uint64_t end = from + bytes_;
    if (k == 0) {
      w.source.aim(from, end);
      w.reader->restart(w.source);
      WindowPart part = scanWindowLines(*w.reader, bytes_, counts, rules_, month);
      part.unreadFrom += from;
      return part;
    }
    // From the byte before: the line in progress there started in an
    // earlier stretch and is that stretch's. It is passed over only as far
    // as this stretch reaches: inside a long line, no line starts here.
    w.source.aim(from - 1, end);
    w.reader->restart(w.source);
    const std::uint64_t limit = bytes_ + 1;
    WindowPart part;
    if (w.reader->skipLineBefore(limit)) {
      part = scanWindowLines(*w.reader, limit, counts, rules_, month);
    } else if (w.reader->failed()) {
      part.failed = true;
    } else if (w.reader->nextLineOffset() < limit) {
      part.endsText = true;  // the log ends before a line starts here
      part.unreadFrom = textEnd(*w.reader);
    }
    part.unreadFrom += from - 1;  // the reader's offsets count from the byte before
    return part;
  }

  // Joins every scanned stretch that is next in the log's order; w is the
  // calling thread's, free to read a stretch again.
  void finish(Worker& w, std::uint64_t k, StretchOutcome& outcome) {
    std::lock_guard<std::mutex> lock(mutex_);
    outcome.ready = true;
    if (outcome.part.endsScan()) stop_ = std::min(stop_, k + 1);
    while (joined_ < stop_) {
      StretchOutcome& next = outcomes_[joined_ % outcomes_.size()];
      if (!next.ready) break;
      if (next.part.needsMonth) {
        // Seldom (a damaged header): read under the lock, which holds the
        // others back only this once.
        scan(w, joined_, next, window_.date.month);
        if (next.part.endsScan()) stop_ = std::min(stop_, joined_ + 1);
      }
      addPartCounts(next.part, next.counts, counts_);
      if (parts_ != nullptr) parts_->add(next.part, next.counts);
      joinWindowPart(window_, next.part);
      next.ready = false;
      ++joined_;
    }
    changed_.notify_all();
  }

  const PositionedSource& log_;
  const std::uint64_t start_;
  const std::size_t bytes_;
  const std::uint64_t alone_;
  const unsigned threads_;
  TrafficCounts& counts_;
  PartsInOrder* parts_;
  const WindowRules& rules_;
  TextReader& reader_;
  std::vector<StretchOutcome> outcomes_;

  std::mutex mutex_;
  std::condition_variable changed_;
  // Guarded by mutex_:
  std::uint64_t next_ = 0;                                          // the next stretch to hand out
  std::uint64_t stop_ = std::numeric_limits<std::uint64_t>::max();  // no stretch from here on counts
  std::uint64_t joined_ = 0;                                        // stretches joined into counts_ and window_
  WindowPart window_;
  std::exception_ptr error_;
};

}  // namespace

StretchPlan defaultStretchPlan() {
  StretchPlan plan;
  plan.threads = std::clamp(platform::usableProcessors(), 1U, kMostThreads);
  plan.bytes = TextReader::kDefaultBuffer - bufferFor(0);
  plan.alone = 4;
  return plan;
}

bool worthStretches(const StretchPlan& plan, std::uint64_t windowBytes) {
  return plan.threads > 1 && windowBytes / std::max<std::size_t>(plan.bytes, 1) >= kFewestStretches;
}

WindowPart scanWindowInStretches(const PositionedSource& log, std::uint64_t start, const StretchPlan& plan,
                                 TrafficCounts& counts, const WindowRules& rules, const ShortText<2>& month,
                                 TextReader& reader, PartsInOrder* parts) {
  return StretchScan(log, start, plan, counts, rules, month, reader, parts).run();
}

}  // namespace qv
