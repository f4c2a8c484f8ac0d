#pragma once
// The job threads the main view starts and the confirmations in front of the destructive ones. Each
// thread body takes copies of its inputs and its own reference to the queue, posts exactly one message
// and ends; threads are detached and never joined.
#include <cstddef>
#include <functional>
#include <mutex>
#include <stop_token>
#include <vector>

#include "auto/settings.h"
#include "gui/window.h"
#include "scanner/drives.h"
#include "scanner/scan_item.h"
#include "ui/jobs/job_queue.h"

namespace vornacle::ui {

class Vornacle;

// The clear jobs that run now, shared by the UI thread and the job threads. A quit while one runs
// ends it after the item at hand, and the program quits once every job has recorded what it cleared:
// ending the process at once would lose the totals (and, for "Run now", the history) of everything
// already in the Recycle Bin.
class ClearJobs {
 public:
  // A job that is about to clear; false once a quit was asked for, and the job then clears nothing.
  [[nodiscard]] bool begin();
  // Requested when a quit waits for the jobs; the clearing stops between two items.
  [[nodiscard]] std::stop_token stop() const { return stop_.get_token(); }
  // A job that began has recorded what it cleared and posted its message.
  void end();
  // Calls `quit` once no job runs: at once when none does, else on the thread of the last job to
  // end. Only the first call counts.
  void quit_when_done(std::function<void()> quit);

 private:
  std::mutex mutex_;
  std::size_t running_ = 0;
  std::stop_source stop_;
  std::function<void()> quit_;  // set once a quit was asked for
};

// The program's clear jobs.
[[nodiscard]] ClearJobs& clear_jobs();

// Clears the items (to the Trash, or permanently), adds them to the totals and posts
// JobMessage::Cleared, unless `jobs` is quitting; stops after the item at hand when they stop.
void run_clear(std::vector<scanner::ScanItem> items, bool permanent, JobQueue queue, ClearJobs& jobs);
// An auto-clean run started with "Run now": posts JobMessage::AutoCleaned. Its clearing is one of
// `jobs` as above; a quit during its scan ends it with nothing cleared or recorded.
void run_auto_clean_now(autoclean::Settings settings, JobQueue queue, ClearJobs& jobs);
// What the saved rules would clear now: posts JobMessage::Previewed.
void run_preview(autoclean::Settings settings, JobQueue queue);
// Registers the daily task (`on`) or removes it when it exists: posts JobMessage::TaskSwitched.
void switch_task(bool on, JobQueue queue);
// The check at start: registers the task again when auto-clean is on and the task is missing, and
// posts JobMessage::TaskState with whether it is present now.
void sync_task_on_start(bool enabled, JobQueue queue);

// Reads the drive list with `list` and posts JobMessage::DrivesRead.
void read_drive_list(std::function<scanner::DriveListing()> list, JobQueue queue);

// After the clear confirmation: copies the selected items as they are now, sets the busy text and
// starts the clear job.
void start_clear(Vornacle& view, gui::Window& window);
// After "Run auto-clean now?": starts the run job.
void start_auto_clean_now(Vornacle& view, gui::Window& window);

}  // namespace vornacle::ui
