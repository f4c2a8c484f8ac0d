// The view's 120 ms step: the scan's new items and progress, the jobs' messages, the restart after an
// installed update.
#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <variant>

#include "auto/settings.h"
#include "auto/task.h"
#include "auto/totals.h"
#include "gui/app.h"
#include "platform/executable.h"
#include "platform/text.h"
#include "scanner/format.h"
#include "scanner/roots.h"
#include "ui/core/display_text.h"
#include "ui/core/model/chip.h"
#include "ui/core/vornacle.h"
#include "update/install.h"

namespace vornacle::ui {

namespace {

// The focused row's path, to find the same item again after the rows moved.
std::optional<std::filesystem::path> focused_path(const Vornacle& view) {
  // The path is returned as a copy, so it stays usable after the rows are sorted or erased. An
  // index at or past the end of the list counts as no focus.
  if (!view.focused || *view.focused >= view.results.size()) return std::nullopt;
  return view.results[*view.focused].item.path;
}

// Walks the rows in order and stops at the first match. No path, or a path whose row is gone,
// gives nothing, and the callers store that as "no focus".
std::optional<std::size_t> index_of(const std::vector<ResultRow>& rows,
                                    const std::optional<std::filesystem::path>& path) {
  if (!path) return std::nullopt;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (platform::same_path(rows[i].item.path, *path)) return i;
  }
  return std::nullopt;
}

// Any failure takes the first branch, which quotes only the first error and leaves out the running
// total. With 5 paths cleared and 2 failures the text starts "Cleared 5 (", and then says "2
// failed".
Notice cleared_notice(const JobMessage::Cleared& message, std::uint64_t total_before,
                      const autoclean::Totals& totals, bool permanent) {
  const std::string count = std::to_string(message.cleared.size());
  const std::string freed = format_size(message.freed);
  if (!message.failures.empty()) {
    return {
        "Cleared " + count + " (" + freed + "), " + std::to_string(message.failures.size()) +
            " failed: " + message.failures.front().error + "." +
            (permanent
                 ? " Some files may be in use or need admin rights."
                 : " Drives without a Recycle Bin or Trash (some USB and SD cards) need permanent delete."),
        true};
  }
  // The test uses the total before this clear, while the text prints the one after it. A first
  // clear, starting from 0, therefore gets no such sentence.
  std::string so_far;
  if (total_before > 0) so_far = " " + format_total(totals.bytes) + " freed with Vornacle so far.";
  return {"Cleared " + count + " items and got back " + freed + "." + so_far, false};
}

}  // namespace

// Each part only records that something changed, and a single frame is requested at the end, so a
// step with nothing new causes no redraw.
void Vornacle::tick(gui::Window& window) {
  bool changed = false;
  if (scan) {
    // Everything new comes out in one short hold of the scan's lock; the workers wait meanwhile, so
    // the sorting and the kept-path tests (which read the disk) happen after it.
    std::vector<scanner::ScanItem> found;
    std::vector<scanner::ScanFailure> failures;
    bool done = false;
    {
      std::lock_guard lock(scan->state->mutex);
      scanner::ScanState& state = scan->state->state;
      // Swapping with empty vectors takes constant time under the lock and leaves the shared lists
      // empty, so no item is taken twice.
      found.swap(state.items);
      failures.swap(state.failures);
      if (folders_walked != state.folders || current_folder != state.current) {
        folders_walked = state.folders;
        current_folder = state.current;
        changed = true;
      }
      // Read in the same hold as the swaps: items stored before the scan was marked done are in
      // `found` by the time this step sees the mark.
      done = state.done;
    }
    if (!found.empty()) {
      // Focus is an index, so the path behind it must be taken before rows are added and sorted.
      const std::optional<std::filesystem::path> remembered = focused_path(*this);
      results.reserve(results.size() + found.size());
      for (scanner::ScanItem& item : found) {
        // Worked out before the item is moved into its row. The kept-path test runs only for
        // suggested items.
        const bool selected = item.suggested && !kept().holds(item);
        results.push_back(ResultRow{std::move(item), selected});
        fill_search_key(results.back());
      }
      if (results.size() >= 2) sort_rows_by_size(results);
      focused = index_of(results, remembered);
      changed = true;
    }
    if (!failures.empty()) {
      // A part of the scan that was never walked must not pass for an empty result.
      std::string text = "Couldn't scan " + display_text(scanner::failure_place(failures.front())) + ": " +
                         failures.front().reason;
      // Only the first failure is spelled out; with 3 failures the text ends in "(and 2 more)".
      if (failures.size() > 1) text += " (and " + std::to_string(failures.size() - 1) + " more)";
      notice = Notice{text + ".", true};
      changed = true;
    }
    // `done` stays true on later steps while the scan object is held; `scanning` makes the finish
    // run once.
    if (done && scanning) {
      scanning = false;
      // Cleared first, so a scan without a start time doesn't keep the previous scan's duration.
      last_scan_time.reset();
      if (scan_started) {
        const auto elapsed = std::chrono::steady_clock::now() - *scan_started;
        last_scan_time = std::max(elapsed, std::chrono::steady_clock::duration::zero());
      }
      changed = true;
    }
  }
  for (JobMessage& message : messages.take()) {
    apply(std::move(message));
    changed = true;
  }
  // Tested after the messages, so an update reported in this step restarts the program in this
  // step, without another frame.
  if (restart_pending) {
    if (const auto executable = update::current_exe()) (void)platform::start_replacement(*executable);
    if (gui::App* app = gui::App::current()) app->quit(0);
    return;
  }
  if (changed) window.request_frame();
}

// The branch is chosen at compile time from the message's type. A type without a branch here would
// compile and be ignored. The message is taken by value so that branches can move its contents
// out.
void Vornacle::apply(JobMessage message) {
  std::visit(
      [this](auto& m) {
        using M = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<M, JobMessage::Cleared>) {
          busy.reset();
          const std::optional<std::filesystem::path> remembered = focused_path(*this);
          // The cleared paths are copies of the items' own paths, so they match them exactly; a set
          // keeps the removal linear for a long list.
          std::unordered_set<std::filesystem::path::string_type> gone;
          for (const std::filesystem::path& p : m.cleared) gone.insert(p.native());
          std::erase_if(results, [&](const ResultRow& row) { return gone.contains(row.item.path.native()); });
          focused = index_of(results, remembered);
          // Must be read before the next line replaces the totals.
          const std::uint64_t before = totals.bytes;
          totals = m.totals;
          notice = cleared_notice(m, before, totals, permanent);
        } else if constexpr (std::is_same_v<M, JobMessage::TaskSwitched>) {
          // The auto-clean handlers ignore clicks while this status is set, so it is cleared on
          // success and failure alike.
          auto_status.reset();
          if (const bool* on = std::get_if<bool>(&m.result)) {
            auto_task = *on;
            // The stored flag follows the task only once the switch has succeeded; after a failure
            // both keep their old values.
            change_settings([on = *on](autoclean::Settings& stored) { stored.enabled = on; });
            notice = *on ? Notice{"Auto-clean is on. It runs daily at " + std::string(autoclean::RUN_TIME) +
                                      " in the background.",
                                  false}
                         : Notice{"Auto-clean is off and the background task was removed.", false};
          } else {
            notice = Notice{"Couldn't change the background task: " + std::get<std::string>(m.result), true};
          }
        } else if constexpr (std::is_same_v<M, JobMessage::TaskState>) {
          auto_task = m.present;
        } else if constexpr (std::is_same_v<M, JobMessage::Previewed>) {
          auto_status.reset();
          preview = std::move(m.items);
        } else if constexpr (std::is_same_v<M, JobMessage::AutoCleaned>) {
          auto_status.reset();
          // The preview was made before this run, so its items may be gone by now.
          preview.reset();
          const std::string cleared = "Auto-clean cleared " + std::to_string(m.run.items) + " items (" +
                                      format_size(m.run.bytes) + ")";
          // A run's note says what it could not scan: what was cleared still counts, but the run missed
          // something, so the line says both and reads as an error.
          notice = m.run.note ? Notice{cleared + ", but " + *m.run.note + ".", true}
                              : Notice{cleared + ".", false};
          history = autoclean::load_history();
          totals = autoclean::load_totals();
        } else if constexpr (std::is_same_v<M, JobMessage::UpdateChecked>) {
          if (auto* release = std::get_if<update::Release>(&m.result)) {
            update.value = UpdateState::Available{std::move(*release)};
          } else if (std::holds_alternative<update::NoUpdate>(m.result)) {
            // Shown for manual and automatic checks alike; only failures are treated differently,
            // an automatic one returning quietly to idle.
            update.value = UpdateState::UpToDate{};
          } else if (m.manual) {
            update.value = UpdateState::Failed{std::get<update::Failure>(m.result).text};
          } else {
            update.value = UpdateState::Idle{};
          }
        } else if constexpr (std::is_same_v<M, JobMessage::DrivesRead>) {
          take_drives(std::move(m.listing));
        } else if constexpr (std::is_same_v<M, JobMessage::UpdateInstalled>) {
          if (m.result.ok()) {
            // Only sets the flag; tick() acts on it once the remaining messages of the step are
            // applied.
            restart_pending = true;
          } else {
            update.value = UpdateState::Failed{m.result.error()};
            notice = Notice{m.result.error(), true};
          }
        }
      },
      message.value);
}

}  // namespace vornacle::ui
