#pragma once
// POSIX only: tests that need a mounted file system run in a private mount namespace of their own, so
// that nothing is ever mounted in the machine's. The test program runs itself again under
// `unshare -m --propagation private`, only the current test, after the mounts are made there; that
// inner run finds its tree through mount_namespace_root() and does the work, and its failures fail
// the outer run.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vornacle::test {

struct TestMount {
  std::filesystem::path at;         // made when missing
  std::filesystem::path bind_from;  // empty: a new tmpfs; else this folder bind-mounted
};

// Why no private mount namespace can be had here (unshare not permitted), or none when one can.
[[nodiscard]] std::optional<std::string> mount_namespace_refusal();

// In the inner run: the tree the outer run handed over. None in the outer run.
[[nodiscard]] std::optional<std::filesystem::path> mount_namespace_root();

// Runs the current test again in a private mount namespace with the mounts made, the root handed
// over; gives its exit code, or none (with the reason in `why`) when a mount namespace cannot be had.
[[nodiscard]] std::optional<int> run_in_mount_namespace(const std::filesystem::path& root,
                                                        const std::vector<TestMount>& mounts,
                                                        std::string& why);

}  // namespace vornacle::test
