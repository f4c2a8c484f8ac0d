#pragma once
// The main view: the one entity that holds the whole state of the main window. The window owns it as
// its root view; everything reaches it on the UI thread, through the window.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "auto/history.h"
#include "auto/settings.h"
#include "auto/totals.h"
#include "gui/app.h"
#include "gui/element.h"
#include "gui/view.h"
#include "gui/window.h"
#include "scanner/drives.h"
#include "scanner/roots.h"
#include "scanner/scan.h"
#include "scanner/scan_item.h"
#include "ui/core/model/palette_state.h"
#include "ui/jobs/job_queue.h"
#include "update/release.h"

namespace vornacle::ui {

// The model of the list and the filters (ui/core/model); the view owns the lists.
struct ListRow;     // ui/core/model/list_model.h
class ResultIndex;  // ui/core/model/result_index.h

// What the filter suggestions read of a result on every frame, worked out once from its item
// (ui::fill_search_key, when the row arrives) so that a frame over a long list reads no path or label
// text. It travels with its row through sorting and removal; an item changed in place after that
// needs its key worked out again.
struct SearchKey {
  bool ready = false;
  bool plain_path = false;       // ui::plain_path_text of the item's path
  std::string project;           // ui::project_label of the item
  std::string text;              // "{project}\n{label}\n{ecosystem}\n{kind title}", each part lower-cased
  std::uint64_t drives = 0;      // bit d: the item lies on drive d of the mounts numbered `drives_for`
  std::uint64_t drives_for = 0;  // 0: not worked out yet
  // The numbers of `project` (ui::NO_PROJECT for an item of no project), of the item's label and of its
  // ecosystem in the ui::ResultIndex whose id is `numbered_for` (0: not numbered yet).
  std::uint32_t project_number = 0;
  std::uint32_t label_number = 0;
  std::uint32_t ecosystem_number = 0;
  std::uint64_t numbered_for = 0;
};

// One row of the results: the found item and whether it is chosen for clearing.
struct ResultRow {
  scanner::ScanItem item;
  bool selected = false;
  SearchKey search{};
};

// The notice line under the list; an error shows in the palette's error colour.
struct Notice {
  std::string text;
  bool error = false;
  friend bool operator==(const Notice&, const Notice&) = default;
};

// The state of the update check and install.
struct UpdateState {
  struct Idle {};      // no result to show: never checked, or the check at start failed
  struct Checking {};  // a check the user asked for runs
  struct UpToDate {};  // the last check found no newer version
  struct Available {   // a newer version is offered
    update::Release release;
  };
  struct Installing {  // the install runs (and stays so after a successful install)
    std::string version;
  };
  struct Failed {  // a check on request, or an install, failed
    std::string text;
  };
  std::variant<Idle, Checking, UpToDate, Available, Installing, Failed> value;

  template <class T>
  [[nodiscard]] bool is() const {
    return std::holds_alternative<T>(value);
  }
  template <class T>
  [[nodiscard]] const T* get() const {
    return std::get_if<T>(&value);
  }
};

// The tri-state checkbox of a group header, as it was drawn.
enum class GroupCheck : std::uint8_t { None = 0, All = 1, Some = 2 };

class Vornacle : public std::enable_shared_from_this<Vornacle> {
 public:
  // Builds the view of a new main window: reads the drives, the settings, the totals and the history,
  // removes the executable an update left behind, starts the update check (when on), the scheduled
  // task check and the tick, and scans the start folders (shared items off) or, when `scan` is set
  // and there are none, every drive.
  [[nodiscard]] static std::shared_ptr<Vornacle> create(std::vector<std::filesystem::path> start_folders,
                                                        bool scan, gui::Window& window);
  Vornacle();
  ~Vornacle();
  Vornacle(const Vornacle&) = delete;
  Vornacle& operator=(const Vornacle&) = delete;

  // The main window's element tree for one frame, as the drawing set with set_main_window_drawing
  // builds it (src/ui/window). Writes `dark`, rebuilds `rows` and fixes `focused` before anything else
  // reads them.
  [[nodiscard]] gui::AnyElement render(gui::Window& window);

  // One step of the 120 ms tick: takes new scan items and progress, applies the job messages, restarts
  // after an installed update, and asks for a frame when something changed.
  void tick(gui::Window& window);

  // Cancels and drops the previous scan, empties the results, and scans `roots`.
  void start_scan(std::vector<std::filesystem::path> roots, bool include_shared, gui::Window& window);
  // Reads the drives again and scans the switched-on ones with the shared locations, once the listing
  // is back.
  void scan_all_drives(gui::Window& window);
  // Starts reading the drive list off the UI thread, unless a reading is on its way already; `then_scan`
  // scans all drives when it is back.
  void read_drives(bool then_scan);
  // A drive listing is back: the drives and their switches (all on again when the number of drives
  // changed), the scan that waited for it, and the notice naming mounts that did not answer.
  void take_drives(scanner::DriveListing listing);
  // Asks to clear the selected results, when there are any and nothing else runs.
  void confirm_clear(gui::Window& window);
  // Installs the offered update (or opens the download page when this copy cannot update itself).
  void update_now(gui::Window& window);
  // Starts a check the user asked for, unless one runs or an install runs.
  void check_for_updates(gui::Window& window);
  // Changes the stored settings with `change` (autoclean::change_settings, which keeps what another
  // window or the tray stored meanwhile) and takes them as they are stored now for `settings`.
  void change_settings(const std::function<void(autoclean::Settings&)>& change);
  // Keeps the project of result `index`, or stops keeping it; saves the settings.
  void toggle_keep(std::size_t index, gui::Window& window);
  // Takes `stored` as the window's copy of the settings and brings the kept test up to date with it:
  // every change or fresh reading of the settings in the window comes through here.
  void take_settings(autoclean::Settings stored);
  // Rebuilds the kept test from `settings.keep`; the one place it is built, whenever the list changes
  // (take_settings after every change or reading; a test or a gallery screen that fills the list
  // itself).
  void keep_changed();
  // The kept test over `settings.keep` as of the last keep_changed, which every kept test of the
  // window asks: the tick, the rows, the details, the group checkbox and the keys.
  [[nodiscard]] const scanner::KeptPaths& kept() const { return kept_; }
  // Moves the focus by `step` among the visible items and scrolls its row into view.
  void move_focus(std::ptrdiff_t step);
  // Commits suggestion `index` as a chip (closing the palette when `close` or when a chip was edited).
  void commit_suggestion(std::size_t index, bool close);
  // "~", the separator and the rest for a path under the profile folder, "~" for the folder itself,
  // else the whole path.
  [[nodiscard]] std::string home_relative_path(const std::filesystem::path& path) const;
  // The handle the listeners of the drawing hold: weak, so they never keep the view alive.
  [[nodiscard]] std::weak_ptr<Vornacle> weak() { return weak_from_this(); }
  // The window that owns the view.
  [[nodiscard]] gui::Window& window() const { return *window_; }

  // The fields below are grouped by what they are about, each group with the code that changes it.
  // The drawing (src/ui/window, filters, settings) reads them all and writes only `dark`.

  // Scan and results. Changed by the view's scan and clear operations (vornacle.cpp), the tick, which
  // takes in scan items, progress and job results (tick.cpp), the keys (keys.cpp), the handlers
  // (handlers.cpp) and the focus moves (focus.cpp); `focused` is also kept on a listed row by
  // ui::rebuild_rows.
  std::vector<ResultRow> results;  // sorted by size, largest first
  std::optional<scanner::ScanHandle> scan;
  bool scanning = false;
  bool all_drives = true;
  std::optional<std::chrono::steady_clock::time_point> scan_started;
  std::optional<std::chrono::steady_clock::duration> last_scan_time;
  std::string current_folder;
  std::uint64_t folders_walked = 0;
  std::optional<std::size_t> focused;  // index into `results`
  bool permanent = false;              // the window's own clearing mode, never saved
  std::optional<std::string> busy;     // "Clearing {} items…" while a clear runs
  std::optional<Notice> notice;

  // Drives. Changed by read_drives and take_drives (vornacle.cpp); `drive_on` by the drive switches'
  // handler (handlers.cpp).
  std::vector<scanner::Drive> drives;
  std::vector<bool> drive_on;  // one per drive, by position; never saved
  // The drive list is read off the UI thread (a mount may take seconds to answer, or never answer);
  // its listing comes back as JobMessage::DrivesRead. `scan_when_read`: "Scan all drives" waits for it.
  bool reading_drives = false;
  bool scan_when_read = false;
  std::vector<std::filesystem::path> silent_mounts;  // those the notice line has named, each once
  // What reads the drive list, on the listing's thread (tests hand in mounts of their own).
  std::function<scanner::DriveListing()> list_drives = scanner::list_answering_drives;

  // Filters and the list. The palette changes only through its own operations (PaletteState), called
  // by the keys, the handlers and commit_suggestion; the suggestion builder (ui/core/model) makes
  // `result_index`, and ui::rebuild_rows rebuilds `rows` on every frame.
  PaletteState palette;
  std::unique_ptr<ResultIndex> result_index;  // made by the first build of the suggestions
  std::vector<ListRow> rows;                  // rebuilt by the drawing every frame
  gui::FocusHandle focus_handle;
  gui::ScrollHandle suggestion_scroll;
  gui::ScrollHandle list_scroll;

  // Settings page and records. `settings` changes only through change_settings and take_settings;
  // the page's handlers (settings_handlers.cpp, handlers.cpp) and the tick change the rest.
  bool settings_open = false;
  bool dark = false;  // written by the drawing every frame
  autoclean::Settings settings;
  std::vector<autoclean::Run> history;
  autoclean::Totals totals;
  std::optional<std::filesystem::path> home;
  std::optional<std::vector<scanner::ScanItem>> preview;
  std::optional<std::string> auto_status;
  std::optional<bool> auto_task;
  gui::ScrollHandle kept_scroll;  // the settings page's list of kept paths

  // Jobs and updates. The job threads post to `messages`; the tick applies them (apply, tick.cpp) and,
  // with update_now and check_for_updates, changes `update`; the banner's handler (handlers.cpp)
  // sets `update_dismissed`.
  JobQueue messages;
  UpdateState update;
  bool update_dismissed = false;
  bool restart_pending = false;

 private:
  // Applies one job's message to the view (the tick's second step).
  void apply(JobMessage message);
  friend gui::AnyElement render_view(gui::Window& window);

  // The window that owns the view: it outlives every call made on the view.
  gui::Window* window_ = nullptr;
  // The theme last given to the prompts and the folder picker.
  std::optional<bool> dialog_dark_;
  gui::Timer tick_timer_;
  scanner::KeptPaths kept_;
};

// Runs `step(view, args..., window)` on the view while it lives: the listeners of the drawing hold the
// view only weakly, and a listener called after the view is gone does nothing.
template <class F>
[[nodiscard]] auto update_view(std::weak_ptr<Vornacle> view, F step) {
  return gui::update_view(std::move(view), std::move(step));
}

// How the drawing builds the main window's element tree for one frame. The core draws through it and
// knows nothing else of the drawing, which sets it once, before any window opens.
using MainWindowDrawing = gui::AnyElement (*)(Vornacle& view, gui::Window& window);
void set_main_window_drawing(MainWindowDrawing draw);

// The render function of the main window: draws its root view, which must be the main view.
[[nodiscard]] gui::AnyElement render_view(gui::Window& window);

// The notice for mounts a drive listing left out because they did not answer: "Left out {mount}, which
// did not answer within 3 seconds.", or "Left out {mount} and {n} more drives, which did not answer
// within 3 seconds." The mount is shown escaped (platform::visible_text).
[[nodiscard]] Notice silent_mounts_notice(const std::vector<std::filesystem::path>& mounts);

// The two texts of an item's row: for a project item (deps, build, cache) the name of the folder that
// holds it and its label; for any other item its label and an empty text.
struct ItemLabels {
  std::string title;
  std::string subtitle;
};
[[nodiscard]] ItemLabels item_labels(const scanner::ScanItem& item);

// The kept-path test of the rows, the details, the group checkbox and the keys: `path` (a path the
// scan found, so canonical) lies under one of the view's kept paths, as stored or in its canonical
// form. Reads no disk: every drawn row asks.
[[nodiscard]] bool is_kept(const Vornacle& view, const std::filesystem::path& path);

// Stable sort of the results by size, largest first.
void sort_rows_by_size(std::vector<ResultRow>& rows);

}  // namespace vornacle::ui
