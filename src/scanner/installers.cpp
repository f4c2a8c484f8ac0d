#include "scanner/installers.h"

#include <array>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace vornacle::scanner {

namespace fs = std::filesystem;

namespace {

struct InstallerExtension {
  std::string_view extension;  // lower case, without the dot
  bool review;                 // could be a program that runs without installing
};

constexpr std::array<InstallerExtension, 9> INSTALLER_EXTENSIONS = {{
    {"dmg", false},
    {"pkg", false},
    {"msi", false},
    {"exe", true},
    {"iso", true},
    {"mpkg", false},
    {"msix", false},
    {"appx", false},
    {"appxbundle", false},
}};

// The extension of a file name in lower case; empty when the name has no "." after its first
// character (".msi" is a hidden file, not an installer).
[[nodiscard]] std::string lower_extension(const fs::path& path) {
  const std::string name = platform::path_text(path.filename());
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return {};
  std::string extension = name.substr(dot + 1);
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension;
}

[[nodiscard]] const InstallerExtension* installer_extension(const fs::path& path) {
  const std::string extension = lower_extension(path);
  for (const InstallerExtension& known : INSTALLER_EXTENSIONS) {
    if (known.extension == extension) return &known;
  }
  return nullptr;
}

}  // namespace

std::optional<ScanItem> installer_item(const fs::path& path, platform::EntryKind kind,
                                       const platform::EntryFacts& facts, platform::FileTime now) {
  const InstallerExtension* match = installer_extension(path);
  if (match == nullptr || kind != platform::EntryKind::File) return std::nullopt;

  ScanItem item;
  // A last write in the future (a clock set wrong, a file from another machine) tells no age.
  const bool has_age = now >= facts.write_time;
  const platform::FileTime age = has_age ? now - facts.write_time : 0;
  if (has_age) item.idle_days = static_cast<std::uint64_t>(age / platform::TICKS_PER_DAY);
  if (match->review) {
    item.reason = "Review: could be a portable app";
    item.review = true;
  } else if (has_age && age >= INSTALLER_AGE) {
    item.reason =
        "Installer downloaded " + std::to_string(*item.idle_days) + "d ago; app is likely installed";
    item.suggested = true;
  } else {
    item.reason = "Recent download";
  }
  item.path = path;
  item.label = platform::path_text(path.filename());
  item.ecosystem = "Installer";
  item.bytes = facts.length;
  item.files = 1;
  item.kind = ItemKind::Installer;
  return item;
}

void list_installers(const fs::path& folder, const std::function<void(ScanItem)>& found) {
  // Downloads or Desktop may be a link to another drive; the entries inside are taken as they are.
  platform::FolderListing listing(folder, platform::GivenLink::Followed);
  if (!listing.is_open()) return;
  while (listing.next()) {
    const platform::EntryKind kind = listing.kind();
    if (kind != platform::EntryKind::File) continue;
    // Cheap name test first: most entries of a Downloads folder are no installers, and reading
    // their facts would cost a system call each.
    const fs::path path = folder / platform::NativeString(listing.name());
    if (installer_extension(path) == nullptr) continue;
    const std::optional<platform::EntryFacts> facts = listing.facts();
    if (!facts) continue;
    std::optional<ScanItem> item = installer_item(path, kind, *facts, platform::now_ticks());
    if (item) found(std::move(*item));
  }
}

}  // namespace vornacle::scanner
