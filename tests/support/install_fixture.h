#pragma once
// A copy of a program in its own folder of a temporary tree, and a test server offering its new version.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/signing_key.h"
#include "support/temp_tree.h"
#include "support/test_server.h"
#include "update/crypto.h"
#include "update/install.h"

namespace vornacle::update {

inline const std::string NEW_PROGRAM = "#!/bin/sh\necho new version\n";
inline const std::string OLD_PROGRAM = "#!/bin/sh\necho old version\n";

class Install : public ::testing::Test {
 protected:
  Install() {
    exe = tree.file("app/vornacle.exe", OLD_PROGRAM);
    std::filesystem::permissions(exe, std::filesystem::perms(0755));
    server.set_body("/downloads/vornacle.exe", NEW_PROGRAM);
    release =
        Release{"0.3.0", server.url("/downloads/vornacle.exe"), sha256_hex(test::bytes_of(NEW_PROGRAM))};
  }

  // Nothing beside the executable but what the test put there.
  void expect_untouched() {
    EXPECT_EQ(test::read_text(exe), OLD_PROGRAM);
    EXPECT_FALSE(std::filesystem::exists(tree.path("app/vornacle.exe.new")));
    EXPECT_FALSE(std::filesystem::exists(tree.path("app/vornacle.exe.old")));
  }

  platform::Failure failure_in_app(const std::string& reason) {
    return platform::Failure{"Couldn't install the update in " + tree.path("app").string() + " (" + reason +
                             "). Download it from vornacle.app instead."};
  }

  test::NoProxy no_proxy;
  test::TempTree tree;
  test::TestServer server;
  std::filesystem::path exe;
  Release release;
};

}  // namespace vornacle::update
