#pragma once
// The results of the window's job threads and the queue that carries them to the tick.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "auto/history.h"
#include "auto/totals.h"
#include "scanner/drives.h"
#include "scanner/scan_item.h"
#include "update/release.h"

namespace vornacle::ui {

// One finished job's result. The message owns its payload; the tick consumes it.
struct JobMessage {
  // The clear job ended.
  struct Cleared {
    struct Failure {
      std::filesystem::path path;
      std::string error;
    };
    std::uint64_t freed = 0;                     // bytes of the items that were cleared
    std::vector<std::filesystem::path> cleared;  // one per cleared item, in item order
    std::vector<Failure> failures;               // one per failed item, in item order
    autoclean::Totals totals;                    // the totals with this clear added, as the job stored them
  };
  // The scheduled task was switched: its new state (true = on), or the error text.
  struct TaskSwitched {
    std::variant<bool, std::string> result;
  };
  // The start-up check of the scheduled task.
  struct TaskState {
    bool present = false;
  };
  // What the saved auto-clean rules would clear now.
  struct Previewed {
    std::vector<scanner::ScanItem> items;
  };
  // A run started with "Run now" ended.
  struct AutoCleaned {
    autoclean::Run run;
  };
  // An update check ended; `manual` when the user asked for it.
  struct UpdateChecked {
    bool manual = false;
    update::CheckResult result;
  };
  // An update install ended: done, or the failure text.
  struct UpdateInstalled {
    update::InstallOutcome result;
  };

  // The drive list was read.
  struct DrivesRead {
    scanner::DriveListing listing;
  };

  std::variant<Cleared, TaskSwitched, TaskState, Previewed, AutoCleaned, UpdateChecked, UpdateInstalled,
               DrivesRead>
      value;
};

// A counted reference to one mutex-guarded list of messages, shared by the main view and every job
// thread it starts: copying a JobQueue makes a new reference to the same list. The lock is held only
// while one message goes in or the whole list comes out.
class JobQueue {
 public:
  JobQueue() : list_(std::make_shared<List>()) {}

  // Appends one message at the end. Called by a job thread as its last act.
  void post(JobMessage message) const {
    std::lock_guard lock(list_->mutex);
    list_->messages.push_back(std::move(message));
  }

  // Everything posted so far, in posting order, leaving the list empty.
  [[nodiscard]] std::vector<JobMessage> take() const {
    std::vector<JobMessage> taken;
    std::lock_guard lock(list_->mutex);
    taken.swap(list_->messages);
    return taken;
  }

 private:
  struct List {
    std::mutex mutex;
    std::vector<JobMessage> messages;
  };
  std::shared_ptr<List> list_;
};

}  // namespace vornacle::ui
