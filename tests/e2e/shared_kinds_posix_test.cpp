// The shared kinds through the real binary: old toolchains. (A scan of every drive is tested on a
// drive list of temporary folders in the command line's own tests.)
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/home.h"
#include "support/json_paths.h"
#include "support/sizes.h"

namespace vornacle::test {
namespace {

TEST(SharedKinds, ToolchainsListOnlyVersionsNeitherDefaultNorNewest) {
  Home home;
  // pyenv under the profile, each version over the 20 MiB floor: 3.9 is older and unused, 3.11 is the
  // default, 3.12 the newest.
  for (const char* version : {"3.9.18", "3.11.7", "3.12.1"}) {
    home.tree().sparse_file("home/.pyenv/versions/" + std::string(version) + "/lib/libpython.so", 21 * MB);
  }
  home.tree().file("home/.pyenv/version", "3.11.7\n");
  const Finished run = home.run({"scan", home.text("tmp"), "--kind", "toolchains", "--json"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(paths_of(run.out), (std::vector<std::string>{home.text("home/.pyenv/versions/3.9.18")}));
}

}  // namespace
}  // namespace vornacle::test
