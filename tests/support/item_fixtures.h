/*
 * Builds scan items for two forms of clear action, paths and a command, leaving every field not
 * set here at its default.
 */
#pragma once
// Items made by hand for the clearing tests.
#include <filesystem>
#include <string>
#include <vector>

#include "scanner/scan_item.h"

namespace vornacle::scanner::test_support {

inline ScanItem path_item(const std::filesystem::path& path,
                          std::vector<std::filesystem::path> companions = {}) {
  ScanItem item;
  item.path = path;
  item.label = path.filename().string();
  item.action.form = ClearAction::Paths{std::move(companions)};
  return item;
}

// Path and label stay at their defaults, so only the arguments tell two such items apart.
inline ScanItem command_item(std::vector<std::string> argv) {
  ScanItem item;
  item.kind = ItemKind::Docker;
  item.action.form = ClearAction::Command{std::move(argv)};
  return item;
}

}  // namespace vornacle::scanner::test_support
