#include "scanner/drives.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>

#include "platform/text.h"
#include "platform/thread.h"

namespace vornacle::scanner {

std::vector<Drive> drives_from_volumes(const std::vector<platform::Volume>& volumes) {
  std::vector<Drive> drives;
  for (const auto& volume : volumes) {
    // A card reader without a card reports a size of 0.
    if (volume.total == 0) continue;
    // The first volume reported for a mount point wins; a later one is dropped along with its name
    // and sizes.
    if (std::any_of(drives.begin(), drives.end(),
                    [&](const Drive& taken) { return platform::same_path(taken.mount, volume.mount); })) {
      continue;
    }
    std::string label = volume.name;
    if (label.empty()) label = volume.removable ? "External" : "Local disk";
    drives.push_back({volume.mount, std::move(label), volume.total, volume.available, volume.removable});
  }
  if (drives.size() > 1) sort_drives(drives);
  return drives;
}

std::vector<Drive> drives_from_probe(const std::vector<platform::ProbedRoot>& roots) {
  std::vector<Drive> drives;
  for (const auto& root : roots) {
    // Both sizes are 0 in this list, so code that works out a share of the total must allow for
    // that.
    drives.push_back({root.root, root.main ? "Local disk" : "External", 0, 0, !root.main});
  }
  return drives;
}

namespace {

// A probe needs little stack: a few system calls and a path.
constexpr std::size_t PROBE_STACK_BYTES = 256 * 1024;

// The mounts whose probe, started by some listing, has not come back yet: the process's own, since
// those threads outlive the listing that started them.
struct WaitingProbes {
  std::mutex mutex;
  std::set<std::filesystem::path::string_type> mounts;
};

WaitingProbes& waiting_probes() {
  // Never destroyed: probe threads may outlive main.
  static WaitingProbes* const probes = new WaitingProbes();
  return *probes;
}

// The answers of one listing, shared with its probe threads.
struct Answers {
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<bool> answered;
  std::vector<std::optional<platform::Volume>> volumes;
  std::size_t pending = 0;
};

}  // namespace

DriveListing list_drives_of(const std::vector<platform::Mount>& listed, const VolumeProbe& probe,
                            std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // A mount point listed twice (mounts stacked on one folder) is asked once: its first entry stands for
  // it, as it would in drives_from_volumes.
  std::vector<platform::Mount> mounts;
  for (const platform::Mount& mount : listed) {
    if (std::none_of(mounts.begin(), mounts.end(), [&](const platform::Mount& taken) {
          return platform::same_path(taken.mount, mount.mount);
        })) {
      mounts.push_back(mount);
    }
  }
  auto answers = std::make_shared<Answers>();
  answers->answered.assign(mounts.size(), false);
  answers->volumes.resize(mounts.size());
  WaitingProbes& waiting = waiting_probes();
  for (std::size_t i = 0; i < mounts.size(); ++i) {
    const std::filesystem::path::string_type key = mounts[i].mount.native();
    {
      std::lock_guard lock(waiting.mutex);
      if (!waiting.mounts.insert(key).second) continue;
    }
    {
      std::lock_guard lock(answers->mutex);
      ++answers->pending;
    }
    auto body = [answers, probe, mount = mounts[i], key, i] {
      std::optional<platform::Volume> volume = probe(mount);
      {
        std::lock_guard lock(waiting_probes().mutex);
        waiting_probes().mounts.erase(key);
      }
      std::lock_guard lock(answers->mutex);
      answers->volumes[i] = std::move(volume);
      answers->answered[i] = true;
      --answers->pending;
      answers->arrived.notify_all();
    };
    if (!platform::start_detached_thread(std::move(body), PROBE_STACK_BYTES).ok()) {
      // No thread for it (a process limit): the mount is not probed and counts as silent.
      std::lock_guard lock(waiting.mutex);
      waiting.mounts.erase(key);
      std::lock_guard answers_lock(answers->mutex);
      --answers->pending;
    }
  }
  std::vector<platform::Volume> volumes;
  DriveListing listing;
  {
    std::unique_lock lock(answers->mutex);
    answers->arrived.wait_until(lock, deadline, [&] { return answers->pending == 0; });
    for (std::size_t i = 0; i < mounts.size(); ++i) {
      if (answers->answered[i]) {
        if (answers->volumes[i]) volumes.push_back(*answers->volumes[i]);
      } else {
        listing.silent.push_back(mounts[i].mount);
      }
    }
  }
  listing.drives = drives_from_volumes(volumes);
  if (listing.drives.empty() && listing.silent.empty()) {
    listing.drives = drives_from_probe(platform::probe_drive_roots());
  }
  return listing;
}

DriveListing list_answering_drives() {
  return list_drives_of(platform::list_mounts(), platform::probe_volume, MOUNT_ANSWER_LIMIT);
}

std::vector<Drive> list_drives() {
  return list_answering_drives().drives;
}

void sort_drives(std::vector<Drive>& drives) {
  std::stable_sort(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) {
    if (a.external != b.external) return !a.external;
    return a.mount.compare(b.mount) < 0;
  });
}

// Text made up of nothing but backslashes comes back empty.
std::string format_mount_point(const std::filesystem::path& mount) {
  std::string text = platform::path_text(mount);
  while (!text.empty() && text.back() == '\\') text.pop_back();
  return text;
}

}  // namespace vornacle::scanner
