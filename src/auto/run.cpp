#include "auto/run.h"

#include <cassert>

#include "auto/selection.h"
#include "auto/totals.h"

namespace vornacle::autoclean {

Run count_run(const std::vector<scanner::ScanItem>& items, const std::vector<scanner::ClearOutcome>& outcomes,
              std::uint64_t at, bool scheduled) {
  // clear_items gives one outcome per item; anything else is a broken invariant.
  assert(items.size() == outcomes.size());
  Run run;
  run.at = at;
  run.scheduled = scheduled;
  for (std::size_t i = 0; i < items.size() && i < outcomes.size(); ++i) {
    if (outcomes[i]) {
      ++run.failed;
    } else {
      ++run.items;
      run.bytes += items[i].bytes;
    }
  }
  return run;
}

Run run_auto_clean(const Settings& settings, bool scheduled) {
  const std::uint64_t at = unix_seconds_now();
  const std::vector<scanner::ScanItem> items = select_items(settings);
  const std::vector<scanner::ClearOutcome> outcomes = scanner::clear_items(items, settings.permanent);
  const Run run = count_run(items, outcomes, at, scheduled);
  add_totals(run.bytes, run.items);
  record_run(run);
  return run;
}

}  // namespace vornacle::autoclean
