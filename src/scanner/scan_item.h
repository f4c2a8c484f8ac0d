#pragma once
// One found item and what it is: the record every producer of a scan pushes and every consumer reads.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vornacle::scanner {

// Kinds 0 to 2 are project items found by the folder walk; 3 to 7 are shared items found in known
// places. Callers compare against this order: a kind at or above Global is a shared kind.
enum class ItemKind : std::uint8_t {
  Deps = 0,
  Build = 1,
  Cache = 2,
  Global = 3,
  Installer = 4,
  Docker = 5,
  Emulator = 6,
  Toolchain = 7,
};

inline constexpr std::size_t ITEM_KIND_COUNT = 8;

// Indexed by the kind.
inline constexpr std::array<std::string_view, ITEM_KIND_COUNT> ITEM_KIND_NAMES = {
    "DEPS", "BUILD", "CACHE", "GLOBAL", "INSTALLER", "DOCKER", "EMULATOR", "TOOLCHAIN"};
inline constexpr std::array<std::string_view, ITEM_KIND_COUNT> ITEM_KIND_TITLES = {"Dependencies",
                                                                                   "Build output",
                                                                                   "Project cache",
                                                                                   "Package cache",
                                                                                   "Installer",
                                                                                   "Docker",
                                                                                   "Simulators and emulators",
                                                                                   "Old toolchains"};

[[nodiscard]] constexpr bool is_shared_kind(ItemKind kind) {
  return kind >= ItemKind::Global;
}
[[nodiscard]] constexpr std::string_view kind_name(ItemKind kind) {
  return ITEM_KIND_NAMES[static_cast<std::size_t>(kind)];
}
[[nodiscard]] constexpr std::string_view kind_title(ItemKind kind) {
  return ITEM_KIND_TITLES[static_cast<std::size_t>(kind)];
}
// The lower-case name that JSON output writes ("deps", "toolchain").
[[nodiscard]] std::string kind_json_name(ItemKind kind);

// How an item is cleared.
struct ClearAction {
  // Companion paths, removed after the item's own path (an emulator's .ini file). Empty for most items.
  struct Paths {
    std::vector<std::filesystem::path> companions;
  };
  // A program and its arguments, the program's path first; run instead of removing anything. Never empty.
  struct Command {
    std::vector<std::string> argv;
  };
  std::variant<Paths, Command> form;

  [[nodiscard]] const Command* command() const { return std::get_if<Command>(&form); }
  [[nodiscard]] const Paths* paths() const { return std::get_if<Paths>(&form); }
};

struct ScanItem {
  std::optional<std::uint64_t> idle_days;  // absent when no age can be told
  ClearAction action;
  std::filesystem::path path;  // native, so that a name that is not valid Unicode can still be cleared
  std::string label;
  std::string reason;
  std::string_view ecosystem;  // always one of the program's constant texts
  std::uint64_t bytes = 0;
  std::uint64_t files = 0;
  bool review = false;       // check before clearing: never pre-selected, never cleared automatically
  bool suggested = false;    // safe to clear now; never set with review or uncommitted
  bool uncommitted = false;  // its repository had uncommitted changes
  ItemKind kind = ItemKind::Deps;
};

}  // namespace vornacle::scanner
