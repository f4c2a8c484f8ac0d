/*
 * Runs the clearing, previewing, task and drive jobs away from the UI thread. The start functions
 * copy what a job needs out of the view and launch a detached thread; the job works on those
 * copies and reports back by posting a message to the queue, without touching the view. Jobs that
 * clear also register with the shared ClearJobs between begin and end, so that a quit can stop
 * them between items and wait until their results are recorded. The other jobs are not counted,
 * and a quit does not wait for them.
 */
#include "ui/core/jobs.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "auto/run.h"
#include "auto/selection.h"
#include "auto/task.h"
#include "auto/totals.h"
#include "platform/executable.h"
#include "scanner/clear.h"
#include "scanner/format.h"
#include "ui/core/dialogs.h"
#include "ui/core/vornacle.h"

namespace vornacle::ui {

namespace {

constexpr const char* RECYCLE_BIN = "Recycle Bin";

// The confirmation's texts for `count` items of `bytes` in total.
struct ClearPrompt {
  std::string message;
  std::string detail;
  // The clearing action comes first in both prompts, since confirm_clear acts on answer 0 alone.
  gui::PromptButtons buttons;
};

ClearPrompt clear_prompt(std::size_t count, std::uint64_t bytes, bool permanent) {
  const std::string size = format_size(bytes);
  if (permanent) {
    return {"Permanently delete " + std::to_string(count) + " items (" + size + ")?",
            "This skips the bin and can't be undone.",
            // Return does not delete for good: it cannot be undone.
            {{"Delete permanently", "Cancel"}, 1, 1}};
  }
  // The last number is 0 here, not 1 as above: Return may confirm a move that can be restored from
  // the bin.
  return {"Move " + std::to_string(count) + " items (" + size + ") to the " + RECYCLE_BIN + "?",
          "Everything listed comes back when you reinstall or rebuild. You can restore it until you empty "
          "the bin.",
          {{std::string("Move to ") + RECYCLE_BIN, "Cancel"}, 1, 0}};
}

}  // namespace

void Vornacle::confirm_clear(gui::Window& window) {
  std::size_t count = 0;
  std::uint64_t bytes = 0;
  for (const ResultRow& row : results) {
    if (!row.selected) continue;
    ++count;
    bytes += row.item.bytes;
  }
  // start_clear sets `busy`, so no second prompt opens while a clear runs.
  if (count == 0 || busy || scanning) return;
  const ClearPrompt texts = clear_prompt(count, bytes, permanent);
  // The answer comes later, through the event loop; by then the view may be gone.
  dialogs().prompt(&window, gui::PromptLevel::Warning, texts.message, texts.detail, texts.buttons,
                   [weak = weak()](std::optional<std::size_t> answer) {
                     // Cancel answers 1, and a prompt that ends without a choice gives an empty
                     // answer; neither equals 0, so both clear nothing.
                     if (answer != std::optional<std::size_t>(0)) return;
                     // The locked pointer keeps the view alive until start_clear returns. The
                     // window is taken from the view, as the reference passed to confirm_clear may
                     // no longer be valid by now.
                     if (const auto view = weak.lock()) start_clear(*view, view->window());
                   });
}

void start_clear(Vornacle& view, gui::Window& window) {
  std::vector<scanner::ScanItem> items;
  // Lives outside the loop so that each search continues behind the item found last.
  std::size_t position = 0;
  while (auto item = scanner::next_selected_item(view.results, position)) items.push_back(std::move(*item));
  // The count must be read before `items` is moved into the thread below.
  view.busy = "Clearing " + std::to_string(items.size()) + " items\u2026";
  view.notice.reset();
  // std::thread copies its arguments, so the job has its own mode and queue and does not depend on
  // the view. ClearJobs holds a mutex and can't be copied, hence std::ref; the object is static
  // and outlives the view.
  std::thread(run_clear, std::move(items), view.permanent, view.messages, std::ref(clear_jobs())).detach();
  window.request_frame();
}

void start_auto_clean_now(Vornacle& view, gui::Window& window) {
  view.auto_status = "Cleaning\u2026";
  // The run keeps to the settings on disk, as the daily run does: the prompt's answer may come after
  // another window changed them.
  view.take_settings(autoclean::load_settings());
  // Copies the settings only after they were loaded afresh above.
  std::thread(run_auto_clean_now, view.settings, view.messages, std::ref(clear_jobs())).detach();
  window.request_frame();
}

bool ClearJobs::begin() {
  const std::lock_guard lock(mutex_);
  // A stored `quit_` doubles as the flag that a quit was asked for. Checking it and counting the
  // job under one lock means no job can start between quit_when_done's look at `running_` and the
  // quit.
  if (quit_) return false;
  ++running_;
  return true;
}

void ClearJobs::end() {
  std::function<void()> quit;
  {
    const std::lock_guard lock(mutex_);
    // With two jobs running and a quit waiting, the first end leaves the count at 1 and `quit`
    // empty; the second reaches 0 and takes the callback.
    if (--running_ == 0) quit = quit_;
  }
  // Called with the lock released: the callback may use this object again, and std::mutex must not
  // be locked twice by one thread.
  if (quit) quit();
}

// `quit` must hold a function, because a non-empty `quit_` is what marks the quit as asked for.
void ClearJobs::quit_when_done(std::function<void()> quit) {
  {
    const std::lock_guard lock(mutex_);
    if (quit_) return;
    quit_ = std::move(quit);
    if (running_ > 0) {
      stop_.request_stop();
      return;
    }
  }
  // Reading `quit_` without the lock is fine here: it is set once, no job runs, and begin now
  // refuses new ones, so no end can call it a second time.
  quit_();
}

ClearJobs& clear_jobs() {
  static ClearJobs jobs;
  return jobs;
}

void run_clear(std::vector<scanner::ScanItem> items, bool permanent, JobQueue queue, ClearJobs& jobs) {
  // A refused job clears nothing and posts no message.
  if (!jobs.begin()) return;
  const std::vector<scanner::ClearOutcome> outcomes = scanner::clear_items(items, permanent, jobs.stop());
  JobMessage::Cleared cleared;
  // Stops at the shorter list, so an item without an outcome counts as neither cleared nor failed.
  // With five items and three outcomes, one of them an error, two paths are cleared, one has
  // failed and two go unreported.
  for (std::size_t i = 0; i < items.size() && i < outcomes.size(); ++i) {
    if (!outcomes[i].ok()) {
      cleared.failures.push_back({items[i].path, outcomes[i].error()});
    } else {
      cleared.cleared.push_back(items[i].path);
      // Adds the size recorded by the scan; nothing is measured again.
      cleared.freed += items[i].bytes;
    }
  }
  // Stored here rather than when the tick takes the message: a quit ends the program before that.
  cleared.totals = autoclean::add_totals(cleared.freed, cleared.cleared.size());
  queue.post(JobMessage{std::move(cleared)});
  // Must come last: it may run the waiting quit on this very thread.
  jobs.end();
}

void run_auto_clean_now(autoclean::Settings settings, JobQueue queue, ClearJobs& jobs) {
  // Taken before the selection, which may be slow, so the run carries the time it started.
  const std::uint64_t at = autoclean::unix_seconds_now();
  const autoclean::Selection selection = autoclean::select(settings);
  // Comes after the selection, so a quit during that scan need not wait for it.
  if (!jobs.begin()) return;
  const autoclean::Run run =
      autoclean::clear_and_record(selection, settings.permanent, at, false, jobs.stop());
  queue.post(JobMessage{JobMessage::AutoCleaned{run}});
  jobs.end();
}

void run_preview(autoclean::Settings settings, JobQueue queue) {
  queue.post(JobMessage{JobMessage::Previewed{autoclean::select_items(settings)}});
}

namespace {

// Registers the daily run of this executable.
autoclean::TaskOutcome install_this_executable() {
  const std::optional<std::filesystem::path> executable = platform::running_executable();
  // Without a path there is nothing to register; the failure travels on as the outcome.
  if (!executable) return platform::Failure{"Couldn't find the running program"};
  return autoclean::install_task(*executable);
}

}  // namespace

void switch_task(bool on, JobQueue queue) {
  const autoclean::TaskOutcome outcome = on ? install_this_executable() : autoclean::remove_task();
  JobMessage::TaskSwitched switched;
  if (!outcome.ok()) {
    switched.result = outcome.error();
  } else {
    // `result` carries either the error or the state the task is in now.
    switched.result = on;
  }
  queue.post(JobMessage{std::move(switched)});
}

void sync_task_on_start(bool enabled, JobQueue queue) {
  bool present = autoclean::task_exists();
  // A failed registration leaves `present` false, and only that is reported, not the reason. When
  // auto-clean is off, a task that exists is reported but not removed.
  if (enabled && !present) present = install_this_executable().ok();
  queue.post(JobMessage{JobMessage::TaskState{present}});
}

void read_drive_list(std::function<scanner::DriveListing()> list, JobQueue queue) {
  queue.post(JobMessage{JobMessage::DrivesRead{list()}});
}

}  // namespace vornacle::ui
