#pragma once
// One automatic cleaning run: select, clear, count, add to the totals and record it in the history.
#include <cstdint>
#include <vector>

#include "auto/history.h"
#include "auto/settings.h"
#include "scanner/clear.h"
#include "scanner/scan_item.h"

namespace vornacle::autoclean {

// Blocks until the scan and the clearing are over. Every run is recorded, also one that cleared
// nothing; `scheduled` is stored as passed.
Run run_auto_clean(const Settings& settings, bool scheduled);

// The run that clearing `items` with these outcomes (paired by position) makes: a cleared item counts
// with its scanned size, any other outcome as one failure. No note.
[[nodiscard]] Run count_run(const std::vector<scanner::ScanItem>& items,
                            const std::vector<scanner::ClearOutcome>& outcomes, std::uint64_t at,
                            bool scheduled);

}  // namespace vornacle::autoclean
