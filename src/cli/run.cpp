#include "cli/run.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "auto/settings.h"
#include "auto/totals.h"
#include "cli/filter.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/usage.h"
#include "platform/folder_listing.h"
#include "platform/terminal.h"
#include "platform/text.h"
#include "scanner/clear.h"
#include "scanner/drives.h"
#include "scanner/scan.h"

namespace vornacle::cli {

namespace {

using namespace std::chrono_literals;

constexpr auto POLL_INTERVAL = 100ms;
constexpr auto PROGRESS_INTERVAL = 400ms;

int usage_error(const UsageError& error) {
  platform::write_standard_error("vornacle: " + platform::visible_text(error.text) +
                                 "\nRun `vornacle --help` for usage.\n");
  return EXIT_BAD_USAGE;
}

// Standard output written in pieces as a document is made, so that a long one is never held whole.
// After a failed write nothing more is written, and the run ends as print() ends it.
class StreamedOutput {
 public:
  // Writes the text out once it has grown to a piece's size (and then empties it).
  void write_some(std::string& text) {
    if (text.size() < PIECE_BYTES) return;
    if (written_.ok()) written_ = platform::write_standard_output(text);
    text.clear();
  }
  // Writes the rest and gives `code`, or 1 when any write failed.
  int finish(std::string_view rest, int code) {
    if (written_.ok()) written_ = platform::write_standard_output(rest);
    if (written_.ok()) return code;
    platform::write_standard_error("vornacle: cannot write the output: " + written_.error() + "\n");
    return EXIT_SOME_FAILED;
  }

 private:
  static constexpr std::size_t PIECE_BYTES = 64 * 1024;
  platform::Status written_;
};

// Writes the text on standard output and gives `code`, or reports a failed write (a full disk, a closed
// stream) and gives 1: output that did not arrive whole is no success.
int print(std::string_view text, int code) {
  return StreamedOutput().finish(text, code);
}

struct ScanPlan {
  std::vector<std::filesystem::path> roots;
  bool include_shared = false;
};

ScanPlan plan_scan(const Options& options, const DriveList& list_drives) {
  ScanPlan plan;
  if (options.folders.empty()) {
    for (const auto& drive : list_drives()) plan.roots.push_back(drive.mount);
    plan.include_shared = true;
    return plan;
  }
  plan.roots = options.folders;
  for (const auto kind : options.kinds) {
    if (scanner::is_shared_kind(kind)) plan.include_shared = true;
  }
  return plan;
}

struct ScanResult {
  std::deque<HeldItem> items;                  // grows without moving what it holds
  std::vector<scanner::ScanFailure> failures;  // what was never looked at
};

// Runs the scan to its end, looking at least every 100 ms and at once when it is done; the progress line goes
// to standard error only when `show_progress` is set. The scan is never cancelled, so the items are complete.
ScanResult collect_scan(const ScanPlan& plan, bool show_progress) {
  const scanner::ScanHandle handle = scanner::start_scan(plan.roots, plan.include_shared);
  std::optional<platform::ProgressLine> progress_line;
  if (show_progress) progress_line.emplace();
  ScanResult result;
  auto& items = result.items;
  auto last_progress = std::chrono::steady_clock::now();
  while (true) {
    scanner::ScanProgress progress = scanner::wait_for_progress(*handle.state, POLL_INTERVAL);
    for (auto& item : progress.items) items.emplace_back(std::move(item));
    for (auto& failure : progress.failures) result.failures.push_back(std::move(failure));
    const auto now = std::chrono::steady_clock::now();
    if (show_progress && now - last_progress > PROGRESS_INTERVAL) {
      progress_line->show(progress_text(progress.folders, progress.current));
      last_progress = now;
    }
    if (progress.done) break;
  }
  if (show_progress) progress_line->show({});
  return result;
}

// A root that was never walked is a failure, never an empty result: each gets a line on standard
// error and the run ends with 1.
void report_scan_failures(const std::vector<scanner::ScanFailure>& failures) {
  for (const auto& failure : failures) {
    platform::write_standard_error("vornacle: couldn't scan " +
                                   platform::visible_text(scanner::failure_place(failure)) + ": " +
                                   platform::visible_text(failure.reason) + "\n");
  }
}

int list_items(const Options& options, std::deque<HeldItem> items) {
  if (options.json) {
    StreamedOutput output;
    ItemJsonStream json;
    // Each item is given up once it is written.
    for (; !items.empty(); items.pop_front()) {
      json.add(items.front().whole());
      output.write_some(json.text());
    }
    json.finish();
    return output.finish(json.text(), EXIT_DONE);
  }
  std::string text;
  std::uint64_t total = 0;
  for (const auto& held : items) {
    text += text_row(held.whole());
    total += held.bytes();
  }
  text += summary_line(options.clean, items.size(), total);
  if (options.clean && !items.empty()) text += "Nothing was removed. Add --yes to clear these.\n";
  return print(text, EXIT_DONE);
}

int clear_items(const Options& options, std::deque<HeldItem> kept) {
  std::vector<scanner::ScanItem> items;
  items.reserve(kept.size());
  for (; !kept.empty(); kept.pop_front()) items.push_back(kept.front().whole());
  const std::vector<scanner::ClearOutcome> outcomes = scanner::clear_items(items, options.permanent);
  StreamedOutput output;
  ItemJsonStream json;
  std::uint64_t cleared = 0;
  std::uint64_t freed = 0;
  std::string failures;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto& item = items[i];
    // clear_items promises one outcome per item; a missing one is a failure, never a success.
    const scanner::ClearOutcome outcome =
        i < outcomes.size() ? outcomes[i] : scanner::ClearOutcome(platform::Failure{"not cleared"});
    if (outcome.ok()) {
      ++cleared;
      freed += item.bytes;
    } else {
      failures += failed_line(shown_path(item), outcome.error());
    }
    if (options.json) {
      json.add_cleared(item, outcome);
      output.write_some(json.text());
    }
  }
  const autoclean::Totals totals = autoclean::add_totals(freed, cleared);
  const int code = failures.empty() ? EXIT_DONE : EXIT_SOME_FAILED;
  if (options.json) {
    json.finish();
    return output.finish(json.text(), code);
  }
  return print(cleared_line(cleared, freed, totals.bytes) + failures, code);
}

}  // namespace

int run(const std::vector<std::string>& arguments) {
  return run(arguments, scanner::list_drives);
}

int run(const std::vector<std::string>& arguments, const DriveList& list_drives) {
  Parsed<Request> parsed = parse_arguments(arguments);
  if (!parsed.ok()) return usage_error(parsed.failure());
  Request& request = parsed.value();
  if (std::holds_alternative<ShowHelp>(request)) {
    return print(usage_text(), EXIT_DONE);
  }
  if (std::holds_alternative<ShowVersion>(request)) {
    return print(version_text(), EXIT_DONE);
  }
  const Options options = std::get<Options>(std::move(request));

  for (const auto& folder : options.folders) {
    if (!platform::is_folder(folder)) {
      platform::write_standard_error(
          "vornacle: not a folder: " + platform::visible_text(platform::path_text(folder)) + "\n");
      return EXIT_BAD_USAGE;
    }
  }

  const bool show_progress = !options.json && platform::standard_error_is_terminal();
  ScanResult found = collect_scan(plan_scan(options, list_drives), show_progress);
  report_scan_failures(found.failures);

  // Kept paths matter only to `clean`; `scan` lists everything.
  const scanner::KeptPaths kept =
      options.clean ? scanner::KeptPaths(autoclean::load_settings().keep) : scanner::KeptPaths();
  std::deque<HeldItem> items = kept_items(std::move(found.items), options, kept);

  const int code = options.clean && options.yes ? clear_items(options, std::move(items))
                                                : list_items(options, std::move(items));
  return found.failures.empty() ? code : std::max(code, EXIT_SOME_FAILED);
}

}  // namespace vornacle::cli
