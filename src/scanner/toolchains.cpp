/*
 * Looks for installed toolchain versions of rustup, nvm, fnm and pyenv. For each manager it finds
 * the home folder, from an environment variable or else a default place, lists the version folders
 * there and reads from the manager's own files or links which versions are in use. The version
 * list and those kept names then go to add_older_versions together with the caller's out. The
 * managers are handled one after another and share only out and the cancel flag.
 */
#include "scanner/toolchains.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/environment.h"
#include "platform/file_io.h"
#include "platform/known_folders.h"
#include "platform/links.h"
#include "platform/text.h"
#include "scanner/versions.h"

namespace vornacle::scanner {

namespace fs = std::filesystem;

namespace {

// The managers' own small text files (settings, aliases, version pins); anything larger is not one.
constexpr std::uint64_t MANAGER_FILE_LIMIT = 1024 * 1024;

constexpr std::string_view WHITE_SPACE = " \t\r\n\f\v";

// A manager's file as text; none when it cannot be read or is not valid UTF-8.
[[nodiscard]] std::optional<std::string> read_text(const fs::path& path) {
  std::optional<std::string> text = platform::read_file(path, MANAGER_FILE_LIMIT);
  if (!text || !platform::is_valid_utf8(*text)) return std::nullopt;
  return text;
}

// The last named component of a path, skipping a trailing separator; empty when it has none.
[[nodiscard]] std::string last_component(const fs::path& path) {
  std::string last;
  for (const fs::path& component : path.relative_path()) {
    const std::string text = platform::path_text(component);
    if (!text.empty()) last = text;
  }
  return last;
}

void add_rustup(const CancelFlag& cancel, const fs::path& profile, std::vector<ScanItem>& out) {
  const fs::path home = platform::environment_path("RUSTUP_HOME").value_or(profile / ".rustup");
  const std::optional<std::string> settings = read_text(home / "settings.toml");
  const std::vector<std::string> kept = rustup_kept_toolchains(settings.value_or(std::string{}));

  // rustup's toolchain names are not version numbers ("stable-…", "nightly-2024-01-15-…"), so every
  // folder counts and the listing order stays.
  std::vector<ToolVersion> versions;
  for (Subfolder& subfolder : list_subfolders(home / "toolchains")) {
    // Built before the push below moves subfolder.path away; the file name is the toolchain's own
    // folder name.
    fs::path hashes = home / "update-hashes" / subfolder.path.filename();
    versions.push_back(
        ToolVersion{std::move(subfolder.path), std::move(subfolder.name), {std::move(hashes)}});
  }
  add_older_versions(cancel, out, std::move(versions), kept, "rustup", "Rust");
}

void add_nvm(const CancelFlag& cancel, const fs::path& profile, std::vector<ScanItem>& out) {
  const fs::path folder = platform::environment_path("NVM_DIR").value_or(profile / ".nvm");
  std::vector<std::string> kept;
  if (const std::optional<std::string> alias = read_text(folder / "alias/default")) {
    // Trimmed because a line end after the alias would become part of the kept name.
    kept.emplace_back(platform::trim_ascii_white_space(*alias));
  }
  add_older_versions(cancel, out, list_versions(folder / "versions/node"), kept, "nvm", "Node.js");
}

void add_nvm_for_windows(const CancelFlag& cancel, const fs::path& roaming, std::vector<ScanItem>& out) {
  const fs::path home = platform::environment_path("NVM_HOME").value_or(roaming / "nvm");
  std::optional<fs::path> symlink = platform::environment_path("NVM_SYMLINK");
  if (!symlink) symlink = default_nvm_symlink();
  std::vector<std::string> kept;
  if (symlink) {
    // The version in use is the folder that the link points to, so its name is kept. When no
    // target can be read, nothing is added to the list.
    if (const std::optional<fs::path> target = platform::read_link(*symlink)) {
      std::string version = last_component(*target);
      if (!version.empty()) kept.push_back(std::move(version));
    }
  }
  add_older_versions(cancel, out, list_versions(home), kept, "nvm", "Node.js");
}

void add_fnm(const CancelFlag& cancel, const fs::path& folder, std::vector<ScanItem>& out) {
  std::vector<std::string> kept;
  if (const std::optional<fs::path> target = platform::read_link(folder / "aliases/default")) {
    std::string version = fnm_default_version(*target);
    if (!version.empty()) kept.push_back(std::move(version));
  }
  add_older_versions(cancel, out, list_versions(folder / "node-versions"), kept, "fnm", "Node.js");
}

void add_pyenv_base(const CancelFlag& cancel, const fs::path& base, std::vector<ScanItem>& out) {
  std::vector<std::string> kept;
  if (const std::optional<std::string> text = read_text(base / "version")) {
    std::string_view rest = *text;
    // The file may name several versions: "3.12.1\n3.11.7" keeps both. The last word may have no
    // white space after it, so min turns npos into the remaining length. Each pass takes at least
    // one character, which ends the loop.
    for (;;) {
      const std::size_t start = rest.find_first_not_of(WHITE_SPACE);
      if (start == std::string_view::npos) break;
      rest.remove_prefix(start);
      const std::size_t end = std::min(rest.find_first_of(WHITE_SPACE), rest.size());
      kept.emplace_back(rest.substr(0, end));
      rest.remove_prefix(end);
    }
  }
  add_older_versions(cancel, out, list_versions(base / "versions"), kept, "pyenv", "Python");
}

}  // namespace

std::vector<std::string> rustup_kept_toolchains(std::string_view settings) {
  static constexpr std::string_view DEFAULT_KEY = "default_toolchain";
  static constexpr std::string_view PINNED_MARK = "\" = \"";
  std::vector<std::string> kept;

  std::vector<std::string_view> lines;
  // The lines are views into settings and are copied only when a name goes into kept. The last
  // line may lack a line end; it is stored before the loop breaks.
  for (std::string_view rest = settings; !rest.empty();) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }

  for (const std::string_view line : lines) {
    const std::string_view trimmed = platform::trim_ascii_white_space(line);
    if (!trimmed.starts_with(DEFAULT_KEY)) continue;
    // For default_toolchain = "stable" the steps leave = "stable", then "stable" in its quotes,
    // then the bare word. Each min guards remove_prefix, which must not be given more than the
    // view's size when nothing but the skipped characters is left.
    std::string_view value = trimmed.substr(DEFAULT_KEY.size());
    value.remove_prefix(std::min(value.find_first_not_of("= "), value.size()));
    value = platform::trim_ascii_white_space(value);
    value.remove_prefix(std::min(value.find_first_not_of('"'), value.size()));
    const std::size_t last = value.find_last_not_of('"');
    value = last == std::string_view::npos ? std::string_view{} : value.substr(0, last + 1);
    kept.emplace_back(value);
    break;
  }

  // An override line reads "<folder>" = "<toolchain>": the toolchain is the text between the last
  // two quotes.
  for (const std::string_view line : lines) {
    if (line.find(PINNED_MARK) == std::string_view::npos) continue;
    // The mark holds two quotes itself, so closing is never 0 and opening is always found. The
    // line "/work/app" = "nightly" gives nightly.
    const std::size_t closing = line.rfind('"');
    const std::size_t opening = line.rfind('"', closing - 1);
    kept.emplace_back(line.substr(opening + 1, closing - opening - 1));
  }
  return kept;
}

std::string fnm_default_version(const fs::path& alias_target) {
  // The alias points into node-versions/<version>/installation. Only a component that reads like a
  // version counts: a bare "v" at the start would also match folders above fnm's own, such as a
  // user or temporary folder whose name happens to begin with "v".
  for (const fs::path& component : alias_target) {
    const std::string text = platform::path_text(component);
    if (!text.starts_with('v')) continue;
    // A component made only of the letter v gives npos, so that is tested before indexing.
    // v20.11.0 is accepted, while vera fails on its second letter.
    const std::size_t first = text.find_first_not_of('v');
    if (first != std::string::npos && text[first] >= '0' && text[first] <= '9') return text;
  }
  return {};
}

void scan_toolchains(const CancelFlag& cancel, std::vector<ScanItem>& out) {
  const std::optional<fs::path> profile = platform::known_folder(platform::KnownFolder::Profile);
  if (!profile) return;
  const std::optional<fs::path> roaming = platform::known_folder(platform::KnownFolder::RoamingAppData);

  add_rustup(cancel, *profile, out);
  add_nvm(cancel, *profile, out);
  if (roaming) add_nvm_for_windows(cancel, *roaming, out);
  // FNM_DIR takes the place of the roaming folder; with neither, fnm is passed over.
  if (std::optional<fs::path> fnm = platform::environment_path("FNM_DIR")) {
    add_fnm(cancel, *fnm, out);
  } else if (roaming) {
    add_fnm(cancel, *roaming / "fnm", out);
  }
  const fs::path pyenv_root = platform::environment_path("PYENV_ROOT").value_or(*profile / ".pyenv");
  // Both layouts are tried, and each base reads its own version file, so a version named in one is
  // not kept in the other.
  add_pyenv_base(cancel, pyenv_root / "pyenv-win", out);
  add_pyenv_base(cancel, pyenv_root, out);
}

}  // namespace vornacle::scanner
