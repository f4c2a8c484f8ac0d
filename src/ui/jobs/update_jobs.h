#pragma once
// The job-thread bodies of the self-update. Each takes its own reference to the queue and copies of
// its inputs, posts exactly one message and ends.
#include "ui/jobs/job_queue.h"
#include "update/release.h"

namespace vornacle::ui {

// The check started with the window, when updates are checked automatically: posts
// JobMessage::UpdateChecked with `manual` false.
void check_updates_at_start(JobQueue queue);

// The check the user asked for: posts JobMessage::UpdateChecked with `manual` true.
void check_updates_on_request(JobQueue queue);

// Installs an offered release beside the running executable: posts JobMessage::UpdateInstalled.
void install_update(update::Release release, JobQueue queue);

}  // namespace vornacle::ui
