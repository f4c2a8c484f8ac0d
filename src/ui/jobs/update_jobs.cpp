/*
 * Runs the update check or install on the calling thread, then posts whatever it returned, success
 * or failure alike, as one message for the tick to consume.
 */
#include "ui/jobs/update_jobs.h"

#include "update/check.h"
#include "update/install.h"

namespace vornacle::ui {

void check_updates_at_start(JobQueue queue) {
  queue.post(JobMessage{JobMessage::UpdateChecked{false, update::check_for_update()}});
}

void check_updates_on_request(JobQueue queue) {
  queue.post(JobMessage{JobMessage::UpdateChecked{true, update::check_for_update()}});
}

void install_update(update::Release release, JobQueue queue) {
  queue.post(JobMessage{JobMessage::UpdateInstalled{update::install_update(release)}});
}

}  // namespace vornacle::ui
