/*
 * Builds the one-line batch status and redraws it in place on a terminal. ProgressLine joins the
 * item count, byte totals or an item rate, and a remaining-time estimate, using the cli_text
 * wording helpers. ProgressMeter throttles Update by the time since its start and since its last
 * drawing. Clear erases the line only if one has been drawn.
 */
#include "cli/progress_line.h"

#include <cmath>
#include <cstdio>

#include "cli/cli_texts.h"

namespace ostrel {

namespace {

std::string Bytes(double bytes) {
  static const char* const kUnits[] = {"B", "KiB", "MiB", "GiB", "TiB"};
  std::size_t unit = 0;
  // Units stop at TiB, so larger sizes keep growing in TiB. For example, 1536 gives "1.5 KiB" and
  // 512 gives "512 B".
  while (bytes >= 1024 && unit + 1 < std::size(kUnits)) {
    bytes /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes, kUnits[unit]);
  return text;
}

std::string Duration(double seconds) {
  // Rounds to whole seconds and adds an hour field only when needed: 3725 gives "1:02:05" and 125
  // gives "2:05".
  const auto total = static_cast<long long>(std::llround(seconds));
  char text[32];
  if (total >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60,
                  total % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
  }
  return text;
}

}  // namespace

std::string ProgressLine(const BatchProgress& progress, double elapsedSeconds, bool copies) {
  std::string line = cli_text::ItemsDone(progress.done, progress.total);
  // With no elapsed time there is nothing to divide by, so rates are left out and the time stays
  // "--:--".
  const bool timed = elapsedSeconds > 0;
  if (copies) {
    line += "  " + Bytes(static_cast<double>(progress.bytes));
    if (timed) line += "  " + Bytes(static_cast<double>(progress.bytes) / elapsedSeconds) + "/s";
  } else if (timed) {
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.0f", static_cast<double>(progress.done) / elapsedSeconds);
    line += "  " + cli_text::ItemsPerSecond(rate);
  }
  std::string left = "--:--";
  // Assumes the remaining items go at the pace so far: 25 of 100 done in 10 s gives 10 × 75 / 25 =
  // 30 s, shown as "0:30".
  if (progress.done > 0 && timed) {
    left = Duration(elapsedSeconds * static_cast<double>(progress.total - progress.done) /
                    static_cast<double>(progress.done));
  }
  line += "  " + cli_text::TimeLeft(left);
  return line;
}

ProgressMeter::ProgressMeter(std::ostream& terminal, bool copies)
    : terminal_(terminal), copies_(copies), start_(Clock::now()) {}

void ProgressMeter::Update(const BatchProgress& progress) {
  using std::chrono::milliseconds;
  const Clock::time_point now = Clock::now();
  // A short batch shows nothing; a long one a line that changes a few times a second.
  if (now - start_ < milliseconds(500)) return;
  // shownAt_ has no meaning until the first drawing, so the check uses shown_ first.
  if (shown_ && now - shownAt_ < milliseconds(100)) return;
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  // "\r" goes back to the line's start, "\x1b[K" erases what a longer line left after it.
  terminal_ << '\r' << ProgressLine(progress, elapsed, copies_) << "\x1b[K";
  terminal_.flush();
  shown_ = true;
  shownAt_ = now;
}

void ProgressMeter::Clear() {
  // A meter that never drew writes nothing, so short batches leave the terminal untouched.
  if (!shown_) return;
  terminal_ << "\r\x1b[K";
  terminal_.flush();
  shown_ = false;
}

}  // namespace ostrel
