#pragma once
// Project folders as the scanner meets them, made in a test's TempTree: a marker file beside a
// recognised folder, all of it dated as long ago as the test needs.
#include <cstdint>
#include <string_view>

#include "support/temp_tree.h"

namespace vornacle::test {

inline constexpr double DAY = 86'400;

// A project folder `relative` holding a project file and a recognised folder of `bytes` bytes, all of
// it last touched `days_ago` days ago. `project_file` is the marker ("package.json", "Cargo.toml"),
// `folder` the recognised folder ("node_modules", "target", "dist").
void make_project(const TempTree& tree, std::string_view relative, std::string_view project_file,
                  std::string_view folder, std::uint64_t bytes, double days_ago);

}  // namespace vornacle::test
