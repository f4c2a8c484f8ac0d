#pragma once
// Installed toolchain versions: the version order of their folder names, the listing of a version
// manager's folders, and the offer of every version that is neither in use nor the newest.
#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scanner/scan.h"
#include "scanner/sizes.h"

namespace vornacle::scanner {

// One installed version folder.
struct ToolVersion {
  std::filesystem::path path;
  std::string version;                       // the folder's name
  std::vector<std::filesystem::path> extra;  // removed together with the folder
};

// Skips the leading "v" characters, then reads every run of ASCII digits as one number; every other
// character only separates runs, and a run too large for 64 bits is dropped ("3.12.0a1" gives 3, 12,
// 0, 1).
[[nodiscard]] std::vector<std::uint64_t> parse_version(std::string_view text);
// One step of parse_version: the next number of `rest`, which is advanced past it. None at the end.
[[nodiscard]] std::optional<std::uint64_t> next_version_part(std::string_view& rest);

// Place by place; when one list of numbers begins the other, the shorter is the lesser.
[[nodiscard]] std::strong_ordering compare_versions(std::string_view a, std::string_view b);
// Stable, ascending by compare_versions: versions that compare equal keep their listing order.
void sort_versions(std::vector<ToolVersion>& versions);

struct Subfolder {
  std::string name;  // invalid characters replaced
  std::filesystem::path path;
};

// The real subfolders (no links) of a folder, in listing order; nothing when it cannot be listed.
[[nodiscard]] std::vector<Subfolder> list_subfolders(const std::filesystem::path& folder);

// The subfolders whose name, after any leading "v" characters, begins with a digit, sorted with
// sort_versions.
[[nodiscard]] std::vector<ToolVersion> list_versions(const std::filesystem::path& folder);

// Whether a kept text (a manager's default, an alias, a pinned name) keeps an installed version.
[[nodiscard]] bool version_is_kept(std::string_view version, std::string_view kept);

// Appends a check-first toolchain item for every version that no kept text keeps, that is not the
// newest, and that holds at least 20 MiB. `tool` and `language` must be constant texts of the program:
// the tool becomes the items' ecosystem.
void add_older_versions(const CancelFlag& cancel, std::vector<ScanItem>& out,
                        std::vector<ToolVersion> versions, const std::vector<std::string>& kept,
                        std::string_view tool, std::string_view language);
// The check-first item of one such version measured at `size`.
[[nodiscard]] ScanItem toolchain_item(ToolVersion version, const FolderSize& size, std::string_view tool,
                                      std::string_view language);

}  // namespace vornacle::scanner
