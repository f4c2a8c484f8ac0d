/*
 * Carries a cleaning run from settings to its stored record. The selection is cleared first, and
 * the outcomes are then matched to its items by index, so both steps must see the same unchanged
 * list. The totals and the history are written last, from the counted run.
 */
#include "auto/run.h"

#include <cassert>

#include "auto/selection.h"
#include "auto/totals.h"

namespace vornacle::autoclean {

Run count_run(const std::vector<scanner::ScanItem>& items, const std::vector<scanner::ClearOutcome>& outcomes,
              std::uint64_t at, bool scheduled) {
  // clear_items gives one outcome per item it reached; more is a broken invariant.
  assert(outcomes.size() <= items.size());
  Run run;
  run.at = at;
  run.scheduled = scheduled;
  // Stopping at the shorter list leaves unreached items out: 5 items with 3 outcomes, one of them
  // failed, give items 2 and failed 1.
  for (std::size_t i = 0; i < items.size() && i < outcomes.size(); ++i) {
    if (!outcomes[i].ok()) {
      ++run.failed;
    } else {
      ++run.items;
      run.bytes += items[i].bytes;
    }
  }
  return run;
}

std::string scan_failure_note(const std::vector<scanner::ScanFailure>& failures) {
  // The list must not be empty, as front() needs an element; clear_and_record checks that before
  // calling.
  const scanner::ScanFailure& first = failures.front();
  std::string note = "couldn't scan " + scanner::failure_place(first);
  if (failures.size() > 1) note += " and " + std::to_string(failures.size() - 1) + " more";
  return note + ": " + first.reason;
}

Run run_auto_clean(const Settings& settings, bool scheduled) {
  // Taken before select() blocks on the scan, so the run carries its start time.
  const std::uint64_t at = unix_seconds_now();
  return clear_and_record(select(settings), settings.permanent, at, scheduled);
}

Run clear_and_record(const Selection& selection, bool permanent, std::uint64_t at, bool scheduled,
                     const std::stop_token& stop) {
  const std::vector<scanner::ClearOutcome> outcomes = scanner::clear_items(selection.items, permanent, stop);
  Run run = count_run(selection.items, outcomes, at, scheduled);
  // A folder that was never looked at must not pass for one with nothing to clear.
  if (!selection.failures.empty()) run.note = scan_failure_note(selection.failures);
  add_totals(run.bytes, run.items);
  record_run(run);
  return run;
}

}  // namespace vornacle::autoclean
