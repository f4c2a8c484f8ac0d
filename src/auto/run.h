#pragma once
// One automatic cleaning run: select, clear, count, add to the totals and record it in the history.
#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

#include "auto/history.h"
#include "auto/selection.h"
#include "auto/settings.h"
#include "scanner/clear.h"
#include "scanner/scan.h"
#include "scanner/scan_item.h"

namespace vornacle::autoclean {

// Blocks until the scan and the clearing are over. Every run is recorded, also one that cleared
// nothing; `scheduled` is stored as passed. A run whose scan could not look at some root carries a
// note that says so (scan_failure_note).
Run run_auto_clean(const Settings& settings, bool scheduled);

// The second half of a run, after the scan that made `selection` (started at `at`): clears its items,
// adds to the totals and records the run in the history. Once `stop` is requested the clearing ends
// after the item at hand, and what was cleared until then is counted and recorded all the same.
Run clear_and_record(const Selection& selection, bool permanent, std::uint64_t at, bool scheduled,
                     const std::stop_token& stop = {});

// The run that clearing `items` with these outcomes (paired by position) makes: a cleared item counts
// with its scanned size, any other outcome as one failure, an item without an outcome (the clearing
// stopped before it) not at all. No note.
[[nodiscard]] Run count_run(const std::vector<scanner::ScanItem>& items,
                            const std::vector<scanner::ClearOutcome>& outcomes, std::uint64_t at,
                            bool scheduled);

// "couldn't scan {root}: {reason}", with " and {n} more" after the root when more were not looked at.
[[nodiscard]] std::string scan_failure_note(const std::vector<scanner::ScanFailure>& failures);

}  // namespace vornacle::autoclean
