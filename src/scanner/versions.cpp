#include "scanner/versions.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/folder_listing.h"
#include "platform/text.h"
#include "scanner/sizes.h"

namespace vornacle::scanner {

namespace {

// Toolchains smaller than this are not worth a line in the results.
constexpr std::uint64_t TOOLCHAIN_FLOOR = 20 * 1024 * 1024;

[[nodiscard]] bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

[[nodiscard]] std::string_view without_leading_v(std::string_view text) {
  const std::size_t start = text.find_first_not_of('v');
  return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

[[nodiscard]] bool begins_with_digit(std::string_view text) {
  const std::string_view rest = without_leading_v(text);
  return !rest.empty() && is_digit(rest.front());
}

}  // namespace

std::optional<std::uint64_t> next_version_part(std::string_view& rest) {
  for (;;) {
    const auto first = std::find_if(rest.begin(), rest.end(), is_digit);
    if (first == rest.end()) {
      rest = {};
      return std::nullopt;
    }
    const auto last = std::find_if_not(first, rest.end(), is_digit);
    std::uint64_t value = 0;
    bool fits = true;
    for (auto it = first; it != last; ++it) {
      const auto digit = static_cast<std::uint64_t>(*it - '0');
      if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
        fits = false;
        break;
      }
      value = value * 10 + digit;
    }
    rest.remove_prefix(static_cast<std::size_t>(last - rest.begin()));
    if (fits) return value;
  }
}

std::vector<std::uint64_t> parse_version(std::string_view text) {
  std::vector<std::uint64_t> numbers;
  std::string_view rest = without_leading_v(text);
  while (const auto number = next_version_part(rest)) numbers.push_back(*number);
  return numbers;
}

std::strong_ordering compare_versions(std::string_view a, std::string_view b) {
  // Lexicographic order of the number lists is exactly "first differing place decides, a beginning
  // is the lesser".
  const std::vector<std::uint64_t> left = parse_version(a);
  const std::vector<std::uint64_t> right = parse_version(b);
  return std::lexicographical_compare_three_way(left.begin(), left.end(), right.begin(), right.end());
}

void sort_versions(std::vector<ToolVersion>& versions) {
  std::stable_sort(versions.begin(), versions.end(), [](const ToolVersion& a, const ToolVersion& b) {
    return compare_versions(a.version, b.version) < 0;
  });
}

std::vector<Subfolder> list_subfolders(const std::filesystem::path& folder) {
  std::vector<Subfolder> subfolders;
  // The manager's folder itself may be a link (moved to another drive); the versions inside may not.
  platform::FolderListing listing(folder, platform::GivenLink::Followed);
  if (!listing.is_open()) return subfolders;
  while (listing.next()) {
    // A link to a folder is not followed: its target may lie outside the manager's folder, and
    // offering it would mean clearing someone else's files.
    if (listing.kind() != platform::EntryKind::Folder) continue;
    const platform::NativeView name = listing.name();
    subfolders.push_back(Subfolder{platform::to_text(name), folder / platform::NativeString(name)});
  }
  return subfolders;
}

std::vector<ToolVersion> list_versions(const std::filesystem::path& folder) {
  std::vector<ToolVersion> versions;
  for (Subfolder& subfolder : list_subfolders(folder)) {
    if (!begins_with_digit(subfolder.name)) continue;
    versions.push_back(ToolVersion{std::move(subfolder.path), std::move(subfolder.name), {}});
  }
  sort_versions(versions);
  return versions;
}

bool version_is_kept(std::string_view version, std::string_view kept) {
  if (version == kept) return true;
  if (without_leading_v(version) == without_leading_v(kept)) return true;
  // A channel name keeps its builds: "stable" keeps "stable-x86_64-pc-windows-msvc".
  if (version.size() > kept.size() && version.starts_with(kept) && version[kept.size()] == '-') {
    return true;
  }
  // A partial number keeps every version it begins: "18" keeps "18.17.0", "3.11" keeps "3.11.7".
  if (!begins_with_digit(kept)) return false;
  const std::vector<std::uint64_t> kept_numbers = parse_version(kept);
  const std::vector<std::uint64_t> numbers = parse_version(version);
  return numbers.size() >= kept_numbers.size() &&
         std::equal(kept_numbers.begin(), kept_numbers.end(), numbers.begin());
}

void add_older_versions(const CancelFlag& cancel, std::vector<ScanItem>& out,
                        std::vector<ToolVersion> versions, const std::vector<std::string>& kept,
                        std::string_view tool, std::string_view language) {
  if (versions.empty()) return;
  // Among versions that compare equal the last one listed counts as the newest, so that the earlier
  // twin is still offered.
  std::size_t newest = 0;
  for (std::size_t i = 1; i < versions.size(); ++i) {
    if (compare_versions(versions[i].version, versions[newest].version) >= 0) newest = i;
  }
  const std::string newest_version = versions[newest].version;

  for (ToolVersion& version : versions) {
    const bool is_kept = std::any_of(kept.begin(), kept.end(), [&](const std::string& text) {
      return version_is_kept(version.version, text);
    });
    if (is_kept || version.version == newest_version) continue;
    // Measured last: the tests above cost nothing, a toolchain folder holds thousands of files.
    const FolderSize size = folder_size(version.path, cancel);
    if (size.bytes < TOOLCHAIN_FLOOR) continue;

    out.push_back(toolchain_item(std::move(version), size, tool, language));
  }
}

ScanItem toolchain_item(ToolVersion version, const FolderSize& size, std::string_view tool,
                        std::string_view language) {
  ScanItem item = review_item(std::move(version.path), size, ItemKind::Toolchain, tool);
  item.action.form = ClearAction::Paths{std::move(version.extra)};
  item.label = std::string(language) + " " + std::string(without_leading_v(version.version));
  item.reason = "Review: an older " + std::string(language) + " installed with " + std::string(tool) +
                ". Projects pinned to it need it again";
  return item;
}

}  // namespace vornacle::scanner
