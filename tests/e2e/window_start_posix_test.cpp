// The real binary started for its window where no display exists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/home.h"

namespace vornacle::test {
namespace {

TEST(WindowStart, WithoutADisplayItSaysSoAndEnds) {
#if !VORNACLE_HAS_WINDOW
  GTEST_SKIP() << "this build has no window";
#else
  Home home;  // its environment has no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM
  home.tree().folder("home/code");
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {home.text("home/code")}}) {
    const Finished run = home.run(arguments);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(
        run.err,
        "couldn't open the window: no display (DISPLAY is not set); run `vornacle --help` for the command "
        "line\n");
  }
#endif
}

}  // namespace
}  // namespace vornacle::test
