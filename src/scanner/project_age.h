#pragma once
// What the folder walk asks about the project around a recognised folder: its git repository, how long
// it has been idle, and whether the repository has uncommitted changes. Git's own files are read
// directly; only the change check runs git.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "platform/native.h"
#include "scanner/sizes.h"

namespace vornacle::scanner {

// The repository (a ".git" folder, or the folder a ".git" file names) of the project folder or one of
// its seven nearest ancestors. A ".git" file that names no repository ends the search.
[[nodiscard]] std::optional<std::filesystem::path> find_repository(const std::filesystem::path& project);

// What one folder's own ".git" tells the repository search: a repository, the end of the search (a
// ".git" file that names none), or nothing, and the search goes on to the parent.
struct RepositoryStep {
  std::optional<std::filesystem::path> repository;
  bool ends = false;
};
[[nodiscard]] RepositoryStep repository_step(const std::filesystem::path& folder);

// Whole days since the newest line of the repository's HEAD history.
[[nodiscard]] std::optional<std::uint64_t> history_age(const std::filesystem::path& repository);

// Whole days since the newest entry of the project folder changed, leaving out the recognised folder.
[[nodiscard]] std::optional<std::uint64_t> entries_age(const std::filesystem::path& project,
                                                       platform::NativeView left_out);

// The folder a repository's files belong to: the parent of a ".git" folder, or for a linked working
// tree's repository the folder of the ".git" file its "gitdir" file names. None when it cannot be told.
[[nodiscard]] std::optional<std::filesystem::path> working_tree(const std::filesystem::path& repository);

struct ProjectAge {
  std::optional<std::uint64_t> days;
  bool from_history = false;
};

// A value worked out once, by its first asker; the others wait for that answer. A plain lock rather
// than std::call_once: the latter ends every first call with a wake-up system call, waiters or not,
// and a scan makes a few of these for each project. Shared across threads.
template <class Value>
class OnceValue {
 public:
  template <class Compute>
  const Value& get(Compute&& compute) {
    // Never changed once done, so a done value is read without the lock.
    if (done_.load(std::memory_order_acquire)) return value_;
    std::lock_guard lock(mutex_);
    if (!done_.load(std::memory_order_relaxed)) {
      value_ = compute();
      done_.store(true, std::memory_order_release);
    }
    return value_;
  }

 private:
  std::mutex mutex_;
  std::atomic<bool> done_{false};
  Value value_{};
};

// Answers kept under a key, each worked out once however many threads ask for it at the same time:
// the first asker works it out, the others wait for its answer. Shared across threads.
template <class Value>
class OnceCache {
 public:
  template <class Compute>
  Value get(platform::NativeString key, Compute&& compute) {
    OnceValue<Value>* entry;
    {
      // A plain lock: a std::shared_mutex here crashed the walk under MinGW's threads (Wine).
      std::lock_guard lock(mutex_);
      auto& slot = entries_[std::move(key)];
      if (!slot) slot = std::make_unique<OnceValue<Value>>();
      entry = slot.get();
    }
    // The answer is worked out without the cache's lock, so that other keys are not held up.
    return entry->get(compute);
  }

 private:
  std::mutex mutex_;
  std::unordered_map<platform::NativeString, std::unique_ptr<OnceValue<Value>>> entries_;
};

// find_repository with every folder's step remembered for the whole scan, so that the folders above
// many projects are looked at once. The project folder's own step is remembered only when it holds a
// ".git": most project folders are asked about once, and the walk already knows what they hold.
// Shared across threads: every walk of a scan and every measuring thread ask the one search.
class RepositorySearch {
 public:
  // `lists_dot_git`: the project folder's listing holds an entry named ".git".
  [[nodiscard]] std::optional<std::filesystem::path> find(const std::filesystem::path& project,
                                                          bool lists_dot_git);

 private:
  OnceCache<RepositoryStep> steps_;
  // The whole answer of a search that goes on from a project folder's parent, with the levels left
  // then: the sibling projects of one folder ask once.
  OnceCache<std::optional<std::filesystem::path>> from_parents_;
};

// What the items of one project folder share, each worked out once by the first item that asks: the
// project's repository and the newest times of its entries. Made by the walk for each folder in which
// it recognises folders; shared across threads by the measurements of those items.
class ProjectFolder {
 public:
  ProjectFolder(std::filesystem::path path, bool lists_dot_git)
      : path_(std::move(path)), lists_dot_git_(lists_dot_git) {}
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  [[nodiscard]] std::optional<std::filesystem::path> repository(RepositorySearch& search);
  // Whole days since the newest entry but `left_out` changed (entries_age, from one listing).
  [[nodiscard]] std::optional<std::uint64_t> entries_age(platform::NativeView left_out);

 private:
  std::filesystem::path path_;
  bool lists_dot_git_;
  OnceValue<std::optional<std::filesystem::path>> repository_;
  OnceValue<std::optional<NewestEntries>> entries_;
};

// The answers of one walk, each worked out at most once per walk. The walk's items are measured on
// several threads at once, which all ask the one probe of their walk: shared across threads.
class ProjectProbe {
 public:
  // Repositories are searched through the scan's `search`; without one, through the probe's own.
  ProjectProbe() : search_(&own_search_) {}
  explicit ProjectProbe(RepositorySearch& search) : search_(&search) {}
  ProjectProbe(const ProjectProbe&) = delete;
  ProjectProbe& operator=(const ProjectProbe&) = delete;

  [[nodiscard]] std::optional<std::filesystem::path> repository(ProjectFolder& project) {
    return project.repository(*search_);
  }
  // The repository's history age when it gives one, else the age of the project's entries.
  [[nodiscard]] ProjectAge age(ProjectFolder& project, const std::optional<std::filesystem::path>& repository,
                               platform::NativeView left_out);
  // Untracked files never count; a missing or failing git, or one slower than 5 s, means no changes.
  [[nodiscard]] bool has_uncommitted_changes(const std::filesystem::path& repository);

  // How often git was looked up and run by this probe.
  [[nodiscard]] int git_lookups() const { return git_lookups_.load(); }
  [[nodiscard]] int git_runs() const { return git_runs_.load(); }

 private:
  RepositorySearch own_search_;
  RepositorySearch* search_;
  OnceCache<std::optional<std::uint64_t>> history_ages_;
  OnceCache<bool> changes_;
  std::once_flag git_lookup_;
  std::optional<std::filesystem::path> git_;
  std::atomic<int> git_lookups_{0};
  std::atomic<int> git_runs_{0};
};

// Checks whether the working tree of a repository has changes to tracked files with git, in a way
// that runs nothing the repository configures (filter drivers, hooks, a file-system monitor, the
// status of submodules, fetches) and writes nothing into it. False when that cannot be made sure.
[[nodiscard]] bool git_reports_changes(const std::filesystem::path& git,
                                       const std::filesystem::path& repository);

// A key under which paths that are equal component by component meet: separators made one, runs of
// them collapsed, a trailing one dropped, and a drive letter lower-cased.
[[nodiscard]] platform::NativeString path_key(const std::filesystem::path& path);

}  // namespace vornacle::scanner
