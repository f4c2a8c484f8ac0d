#include "scanner/walk.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "platform/folder_listing.h"
#include "platform/path_forms.h"
#include "platform/text.h"
#include "scanner/measuring.h"
#include "scanner/native_paths.h"
#include "scanner/sizes.h"

namespace vornacle::scanner {

namespace fs = std::filesystem;
using platform::NativeChar;
using platform::NativeString;
using platform::NativeView;

namespace {

// The scan's roots inside this walk's root, which the walk leaves to their own workers. A subfolder can
// only equal a root whose last component is the subfolder's name, so the full comparison runs only on
// that match; most walks have no such roots at all.
class InnerRoots {
 public:
  explicit InnerRoots(const std::vector<fs::path>& roots) {
    for (const auto& root : roots) {
      const NativeString& native = root.native();
      std::size_t end = native.size();
      while (end > 0 && is_separator(native[end - 1])) --end;
      std::size_t start = end;
      while (start > 0 && !is_separator(native[start - 1])) --start;
      entries_.push_back({native.substr(start, end - start), &root});
    }
  }

  [[nodiscard]] bool holds(NativeView name, const NativeString& folder) const {
    for (const auto& entry : entries_) {
      if (platform::compare_names(entry.last, name) == 0 &&
          platform::same_path(fs::path(child_native(folder, name)), *entry.root))
        return true;
    }
    return false;
  }

 private:
  static bool is_separator(NativeChar c) {
    return c == NativeChar('/') || c == fs::path::preferred_separator;
  }

  struct Entry {
    NativeString last;
    const fs::path* root;
  };
  std::vector<Entry> entries_;
};

// The listed folder's entry names, kept in one buffer that every folder of the walk reuses.
class ListedNames {
 public:
  void clear() {
    arena_.clear();
    spans_.clear();
    subfolders_.clear();
  }
  void add(NativeView name, bool subfolder) {
    if (subfolder) subfolders_.push_back(spans_.size());
    spans_.push_back({arena_.size(), name.size()});
    arena_.append(name);
  }
  // Views into the buffer; valid until the next clear() or add().
  void freeze() {
    views_.clear();
    for (const auto& span : spans_) views_.emplace_back(arena_.data() + span.offset, span.length);
  }
  [[nodiscard]] const std::vector<NativeView>& names() const { return views_; }
  [[nodiscard]] const std::vector<std::size_t>& subfolders() const { return subfolders_; }

 private:
  struct Span {
    std::size_t offset;
    std::size_t length;
  };
  NativeString arena_;
  std::vector<Span> spans_;
  std::vector<std::size_t> subfolders_;
  std::vector<NativeView> views_;
};

bool lists_dot_git(const std::vector<NativeView>& names) {
  static const NativeString dot_git = fs::path(".git").native();
  return std::any_of(names.begin(), names.end(),
                     [](NativeView name) { return platform::compare_names(name, dot_git) == 0; });
}

std::string fill(std::string_view pattern, std::string_view value) {
  std::string text(pattern);
  text.replace(text.find("{}"), 2, value);
  return text;
}

// Measures one recognised folder and works out its item; none when it is too small to report. Runs on
// the measuring pool, so everything it reads is its own copy or shared across threads.
std::optional<ScanItem> measure_item(const CancelFlag& cancel, ProjectProbe& probe, ProjectFolder& project,
                                     fs::path path, const ProjectRule& rule, const WalkHooks& hooks) {
  if (hooks.before_measuring) hooks.before_measuring(path);
  const FolderSize size = folder_size(path, cancel);
  if (size.bytes < SMALLEST_ITEM_BYTES) return std::nullopt;

  const auto repository = probe.repository(project);
  const ProjectAge age = probe.age(project, repository, path.filename().native());
  // Only a folder that could be pre-selected asks its repository about changes: git is slow.
  const bool uncommitted =
      judge_item(rule, age).candidate && repository && probe.has_uncommitted_changes(*repository);
  return project_item(std::move(path), size, rule, age, uncommitted);
}

}  // namespace

ScanItem project_item(fs::path path, const FolderSize& size, const ProjectRule& rule, const ProjectAge& age,
                      bool uncommitted) {
  ItemVerdict verdict = judge_item(rule, age);
  ScanItem item;
  item.idle_days = age.days;
  item.label = platform::to_text(path.filename().native());
  item.path = std::move(path);
  item.ecosystem = rule.ecosystem;
  item.bytes = size.bytes;
  item.files = size.files;
  item.review = rule.review;
  item.kind = rule.kind;
  if (verdict.candidate) {
    if (uncommitted) {
      verdict.reason = UNCOMMITTED_REASON;
      item.uncommitted = true;
    } else {
      item.suggested = true;
    }
  }
  item.reason = std::move(verdict.reason);
  if (size.mount_point) {
    // Clearing it would stop at the mount point: it is never suggested, and it says why.
    item.review = true;
    item.suggested = false;
    item.reason = mount_point_reason(*size.mount_point);
  }
  return item;
}

ItemVerdict judge_item(const ProjectRule& rule, const ProjectAge& age) {
  const std::uint64_t days = age.days.value_or(0);
  const std::string count = std::to_string(days);
  if (rule.review) return {fill("Review: {} output; check before clearing", rule.ecosystem), false};
  if (days > 29) {
    return {std::string(age.from_history ? "No commits for " : "Project idle ") + count +
                " days; regenerates on next build",
            true};
  }
  if (days >= 7 && rule.kind == ItemKind::Cache) return {"Cache; rebuilt automatically", true};
  if (age.from_history) return {fill("Active repo (last git activity {}d ago)", count), false};
  return {fill("Active project (touched {}d ago)", count), false};
}

void walk_root(const fs::path& root, const std::vector<fs::path>& inner_roots, SharedScanState& state,
               const CancelFlag& cancel) {
  walk_root(root, inner_roots, state, cancel, MeasuringPool::shared(), {});
}

void walk_root(const fs::path& root, const std::vector<fs::path>& inner_roots, SharedScanState& state,
               const CancelFlag& cancel, MeasuringPool& pool, const WalkHooks& hooks) {
  const InnerRoots inner(inner_roots);
  // Declared before the items, so that it outlives every measurement that asks it.
  ProjectProbe probe(*state.repositories);
  MeasuredItems measured(pool);
  ListedNames listed;
  FolderStack stack;
  stack.push(root.native());
  NativeString folder;
  std::uint64_t folders = 0;
  // Only the root can be a drive's root: every other folder has a name of its own.
  bool in_drive_root = is_drive_root(root);

  while (!stack.empty()) {
    if (cancel.load(std::memory_order_relaxed)) break;
    stack.pop_into(folder);

    platform::FolderListing listing(folder);
    if (!listing.is_open()) {
      in_drive_root = false;
      continue;
    }
    listed.clear();
    while (listing.next()) listed.add(listing.name(), listing.kind() == platform::EntryKind::Folder);
    listed.freeze();

    if (++folders % FOLDERS_PER_PROGRESS == 0) {
      add_progress(state, FOLDERS_PER_PROGRESS, platform::to_text(folder));
    }

    const ListedFolder facts{folder, listed.names()};
    // Made at the folder's first recognised folder and shared by the measurements of all of them.
    std::shared_ptr<ProjectFolder> project;
    for (const std::size_t index : listed.subfolders()) {
      const NativeView name = listed.names()[index];
      if (inner.holds(name, folder)) continue;
      if (const ProjectRule* rule = match_rule(facts, name)) {
        if (!project)
          project = std::make_shared<ProjectFolder>(fs::path(folder), lists_dot_git(listed.names()));
        measured.add(
            [&cancel, &probe, &hooks, rule, project, path = fs::path(child_native(folder, name))]() mutable {
              return measure_item(cancel, probe, *project, std::move(path), *rule, hooks);
            },
            state);
      } else if (!is_skipped_folder(name, in_drive_root)) {
        stack.push_child(folder, name);
      }
    }
    measured.hand_over_ready(state);
    in_drive_root = false;
  }
  // The walk ends only once its last item is handed over, so that its root is counted finished
  // after all of its items.
  measured.hand_over_all(state);
}

}  // namespace vornacle::scanner
