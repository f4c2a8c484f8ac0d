/*
 * Lays out a project through TempTree, then backdates it with set_age from the payload outward to
 * the project folder; 60 days, for instance, becomes 5,184,000 seconds.
 */
#include "support/projects.h"

#include <filesystem>
#include <string>

namespace vornacle::test {

namespace fs = std::filesystem;

void make_project(const TempTree& tree, std::string_view relative, std::string_view project_file,
                  std::string_view folder, std::uint64_t bytes, double days_ago) {
  const std::string project(relative);
  tree.file(project + "/" + std::string(project_file), "{}\n");
  tree.sparse_file(project + "/" + std::string(folder) + "/payload.bin", bytes);
  // Inner entries first: each new entry changed its folder's time.
  set_age(tree.path(project + "/" + std::string(folder) + "/payload.bin"), days_ago * DAY);
  // The iterator lists only direct children, the marker file and the recognised folder, so the
  // payload needed its own call.
  for (const auto& entry : fs::directory_iterator(tree.path(project))) set_age(entry.path(), days_ago * DAY);
  set_age(tree.path(project), days_ago * DAY);
}

}  // namespace vornacle::test
