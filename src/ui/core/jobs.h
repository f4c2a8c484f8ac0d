#pragma once
// The job threads the main view starts and the confirmations in front of the destructive ones. Each
// thread body takes copies of its inputs and its own reference to the queue, posts exactly one message
// and ends; threads are detached and never joined.
#include <functional>
#include <vector>

#include "auto/settings.h"
#include "gui/window.h"
#include "scanner/drives.h"
#include "scanner/scan_item.h"
#include "ui/core/job_queue.h"

namespace vornacle::ui {

class Vornacle;

// Clears the items (to the Trash, or permanently) and posts JobMessage::Cleared.
void run_clear(std::vector<scanner::ScanItem> items, bool permanent, JobQueue queue);
// An auto-clean run started with "Run now": posts JobMessage::AutoCleaned.
void run_auto_clean_now(autoclean::Settings settings, JobQueue queue);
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
