#include "scanner/project_age.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_io.h"
#include "platform/folder_listing.h"
#include "platform/path_forms.h"
#include "platform/text.h"
#include "scanner/command.h"
#include "scanner/sizes.h"

namespace vornacle::scanner {

namespace fs = std::filesystem;

namespace {

// The project folder and its seven nearest ancestors.
constexpr int REPOSITORY_SEARCH_LEVELS = 8;
// Only the end of the history is read, whatever its size: the newest line is all that counts.
constexpr std::uint64_t HISTORY_TAIL_BYTES = 4096;
constexpr std::uint64_t GIT_STATUS_LIMIT_SECONDS = 5;
constexpr std::int64_t SECONDS_PER_DAY = 86'400;

// The small files of git that name other places (".git" files, "gitdir") are a line each; anything
// much larger is no such file.
constexpr std::uint64_t POINTER_FILE_MAX_BYTES = 64 * 1024;

// A file read whole as UTF-8 text; none when it is no regular file, cannot be read, or is no valid UTF-8.
std::optional<std::string> read_text(const fs::path& path) {
  auto text = platform::read_file(path, POINTER_FILE_MAX_BYTES);
  if (!text || !platform::is_valid_utf8(*text)) return std::nullopt;
  return text;
}

std::optional<std::uint64_t> parse_unsigned(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// The time field of one history line "old-id new-id name <e-mail> time zone<TAB>message".
std::optional<std::uint64_t> history_line_time(std::string_view line) {
  line = line.substr(0, line.find('\t'));
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t space = line.find(' ', start);
    fields.push_back(
        line.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
    if (space == std::string_view::npos) break;
    start = space + 1;
  }
  if (fields.size() < 2) return std::nullopt;
  return parse_unsigned(fields[fields.size() - 2]);
}

std::int64_t now_unix_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Git is handed the working tree's path as the text that names the very folder, whatever its name.
std::string command_argument(const fs::path& path) {
  return platform::program_argument_text(path);
}

}  // namespace

namespace {

// A relative project folder has ancestors beyond its first component, and the search must see them.
fs::path absolute_folder(const fs::path& project) {
  std::error_code error;
  fs::path folder = project.is_relative() ? fs::absolute(project, error) : project;
  return error ? project : folder;
}

// The search of find_repository, with each folder's step told by `step_of`: looks at `levels`
// folders, `folder` (absolute) first.
template <class StepOf>
std::optional<fs::path> search_repository(fs::path folder, StepOf&& step_of,
                                          int levels = REPOSITORY_SEARCH_LEVELS) {
  for (int level = 0; level < levels; ++level) {
    RepositoryStep step = step_of(folder);
    if (step.repository || step.ends) return std::move(step.repository);
    fs::path parent = folder.parent_path();
    if (parent.empty() || parent == folder) break;
    folder = std::move(parent);
  }
  return std::nullopt;
}

}  // namespace

RepositoryStep repository_step(const fs::path& folder) {
  fs::path dot_git = folder / ".git";
  if (platform::is_folder(dot_git)) return {std::move(dot_git), false};
  const auto text = read_text(dot_git);
  if (!text) return {};
  const std::string_view content = platform::trim_ascii_white_space(*text);
  if (!content.starts_with("gitdir:")) return {std::nullopt, true};
  const std::string_view named = platform::trim_ascii_white_space(content.substr(7));
  if (named.empty()) return {std::nullopt, true};
  fs::path repository = platform::path_from_text(named);
  if (repository.is_relative()) repository = folder / repository;
  return {std::move(repository), false};
}

std::optional<fs::path> find_repository(const fs::path& project) {
  return search_repository(absolute_folder(project), repository_step);
}

std::shared_ptr<RepositorySearch> make_repository_search() {
  return std::make_shared<RepositorySearch>();
}

std::optional<fs::path> RepositorySearch::find(const fs::path& project, bool lists_dot_git) {
  const auto remembered_step = [this](const fs::path& folder) {
    return steps_.get(path_key(folder), [&folder] { return repository_step(folder); });
  };
  fs::path folder = absolute_folder(project);
  if (lists_dot_git) return search_repository(std::move(folder), remembered_step);
  // A project folder without a ".git" entry goes straight on to its parent, which is where the
  // search of each of its siblings goes on too.
  const fs::path parent = folder.parent_path();
  if (parent.empty() || parent == folder) return std::nullopt;
  return from_parents_.get(path_key(parent), [&] {
    return search_repository(parent, remembered_step, REPOSITORY_SEARCH_LEVELS - 1);
  });
}

std::optional<fs::path> ProjectFolder::repository(RepositorySearch& search) {
  return repository_.get([&] { return search.find(path_, lists_dot_git_); });
}

std::optional<std::uint64_t> ProjectFolder::entries_age(platform::NativeView left_out) {
  const auto& entries = entries_.get([this] { return newest_entries(path_); });
  return entries ? entries->idle_days_except(left_out) : std::nullopt;
}

std::optional<std::uint64_t> history_age(const fs::path& repository) {
  // Read without blocking: a named pipe in place of the history must not hold up the scan.
  const std::optional<std::string> tail =
      platform::read_file_end(repository / "logs" / "HEAD", HISTORY_TAIL_BYTES);
  if (!tail || !platform::is_valid_utf8(*tail)) return std::nullopt;

  std::string_view rest = *tail;
  std::optional<std::string_view> newest;
  while (!rest.empty()) {
    const std::size_t end = rest.rfind('\n', rest.size() - 1);
    std::string_view line = end == std::string_view::npos ? rest : rest.substr(end + 1);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!platform::trim_ascii_white_space(line).empty()) {
      newest = line;
      break;
    }
  }
  if (!newest) return std::nullopt;
  const auto stamp = history_line_time(*newest);
  if (!stamp) return std::nullopt;
  const std::int64_t now = now_unix_seconds();
  if (now <= 0 || static_cast<std::uint64_t>(now) <= *stamp) return 0;
  return (static_cast<std::uint64_t>(now) - *stamp) / SECONDS_PER_DAY;
}

std::optional<std::uint64_t> entries_age(const fs::path& project, platform::NativeView left_out) {
  return folder_idle_days(project, left_out);
}

std::optional<fs::path> working_tree(const fs::path& repository) {
  fs::path folder = repository.has_filename() ? repository : repository.parent_path();
  if (folder.filename() == ".git") return folder.parent_path();
  const auto text = read_text(folder / "gitdir");
  if (!text) return std::nullopt;
  fs::path tree = platform::path_from_text(platform::trim_ascii_white_space(*text)).parent_path();
  if (tree.empty()) return std::nullopt;
  return tree;
}

namespace {

// The next text of git's NUL-separated output; none once no complete one is left (standard error
// comes after standard output and never ends in a NUL).
std::optional<std::string_view> next_field(std::string_view& rest) {
  const std::size_t end = rest.find('\0');
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view field = rest.substr(0, end);
  rest.remove_prefix(end + 1);
  return field;
}

// The subsection of a configuration key "<section>.<subsection>.<name>", or none when the key is of
// another section or has no subsection. Git writes section and name in lower case.
std::optional<std::string_view> subsection(std::string_view key, std::string_view section) {
  if (!key.starts_with(section) || key.size() <= section.size() || key[section.size()] != '.') {
    return std::nullopt;
  }
  const std::size_t start = section.size() + 1;
  const std::size_t last_dot = key.rfind('.');
  if (last_dot < start) return std::nullopt;
  return key.substr(start, last_dot - start);
}

// Settings of the user's own configuration and of the installed git; every other scope (the
// repository's, a linked working tree's) is what the scanned project brings along.
bool is_users_scope(std::string_view scope) {
  return scope == "system" || scope == "global" || scope == "command";
}

// Options that keep `git status` from starting anything the scanned repository names:
// - every filter driver its configuration defines: status runs a "clean" or "process" filter to
//   hash a file whose timestamps changed; "required" would turn the empty filter into a failure;
// - core.fsmonitor, a program status would ask about changed files;
// - every transport: a partial clone fetches missing objects on demand, and the repository's
//   configuration picks the command that does it (an ext:: address, an upload-pack or ssh command).
// None when the configuration cannot be read, or names a filter that a "-c" option cannot express
// (a "=" in its name ends the key there).
std::optional<std::vector<std::string>> confining_options(const fs::path& git, const std::string& tree) {
  // git config reads the configuration and runs nothing it names.
  const auto listed = run_command(git, {"-C", tree, "config", "--show-scope", "--name-only", "-z", "--list"},
                                  GIT_STATUS_LIMIT_SECONDS);
  if (!listed || !listed->success) return std::nullopt;
  std::vector<std::string> options = {"-c", "core.fsmonitor=false", "-c", "protocol.allow=never"};
  std::vector<std::string_view> filters;
  std::vector<std::string_view> protocols;
  std::string_view rest = listed->output;
  for (;;) {
    const auto scope = next_field(rest);
    const auto key = next_field(rest);
    if (!scope || !key) break;
    if (const auto filter = subsection(*key, "filter"); filter && !is_users_scope(*scope)) {
      if (filter->find('=') != std::string_view::npos) return std::nullopt;
      if (std::find(filters.begin(), filters.end(), *filter) == filters.end()) filters.push_back(*filter);
    } else if (const auto protocol = subsection(*key, "protocol"); protocol && key->ends_with(".allow")) {
      // A protocol's own setting wins over protocol.allow. A name with "=" is no transport's name.
      if (protocol->find('=') == std::string_view::npos &&
          std::find(protocols.begin(), protocols.end(), *protocol) == protocols.end()) {
        protocols.push_back(*protocol);
      }
    }
  }
  for (const std::string_view protocol : protocols) {
    options.insert(options.end(), {"-c", "protocol." + std::string(protocol) + ".allow=never"});
  }
  for (const std::string_view filter : filters) {
    const std::string key = "filter." + std::string(filter);
    options.insert(options.end(),
                   {"-c", key + ".clean=", "-c", key + ".process=", "-c", key + ".required=false"});
  }
  return options;
}

}  // namespace

bool git_reports_changes(const fs::path& git, const fs::path& repository) {
  const auto tree = working_tree(repository);
  if (!tree) return false;
  const std::string tree_argument = command_argument(*tree);
  // A scan must not run programs that a downloaded project brings along; when that cannot be made
  // sure, the check is not made.
  std::optional<std::vector<std::string>> arguments = confining_options(git, tree_argument);
  if (!arguments) return false;
  // --no-optional-locks: status would otherwise write the refreshed index back into the repository
  // (and so run its post-index-change hook). Submodules are compared by their recorded commit only:
  // looking inside them would run a git status there, under their own configuration. Without rename
  // detection no object's content is needed, so nothing is fetched for a partial clone.
  arguments->insert(arguments->end(), {"--no-optional-locks", "-C", tree_argument, "status", "--porcelain",
                                       "--untracked-files=no", "--ignore-submodules=dirty", "--no-renames"});
  const auto result = run_command(git, *arguments, GIT_STATUS_LIMIT_SECONDS);
  return result && result->success && !platform::trim_ascii_white_space(result->output).empty();
}

platform::NativeString path_key(const fs::path& path) {
  using platform::NativeChar;
  // Windows takes '/' for its own '\\'; elsewhere '/' is the preferred separator already.
  const auto is_separator = [](NativeChar c) {
    return c == fs::path::preferred_separator || c == NativeChar('/');
  };
  platform::NativeString key;
  key.reserve(path.native().size());
  for (NativeChar c : path.native()) {
    if (is_separator(c)) {
      if (!key.empty() && key.back() == fs::path::preferred_separator) continue;
      c = fs::path::preferred_separator;
    }
    key.push_back(c);
  }
  if (key.size() > 1 && key.back() == fs::path::preferred_separator) key.pop_back();
  // A drive letter is a root name, which only Windows paths have: "C:" and "c:" name one drive.
  if (path.has_root_name() && key.size() >= 2 && key[1] == NativeChar(':') && key[0] >= NativeChar('A') &&
      key[0] <= NativeChar('Z')) {
    key[0] = static_cast<NativeChar>(key[0] - 'A' + 'a');
  }
  return key;
}

ProjectAge ProjectProbe::age(ProjectFolder& project, const std::optional<fs::path>& repository,
                             platform::NativeView left_out) {
  if (repository) {
    const auto days =
        history_ages_.get(path_key(*repository), [&repository] { return history_age(*repository); });
    if (days) return {days, true};
  }
  return {project.entries_age(left_out), false};
}

bool ProjectProbe::has_uncommitted_changes(const fs::path& repository) {
  return changes_.get(path_key(repository), [this, &repository] {
    std::call_once(git_lookup_, [this] {
      ++git_lookups_;
      git_ = find_tool("git");
    });
    if (!git_) return false;
    ++git_runs_;
    return git_reports_changes(*git_, repository);
  });
}

}  // namespace vornacle::scanner
