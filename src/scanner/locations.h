#pragma once
// Where the shared locations start: environment variables that name folders, read afresh on every call
// so that a test can point each of them into a fixture.
#include <filesystem>
#include <optional>

namespace vornacle::scanner {

// The value of an environment variable as a path, unchanged (an empty value is still a value); none
// when it is not set. On Windows the wide environment is read, so that any folder name survives.
[[nodiscard]] std::optional<std::filesystem::path> environment_path(const char* name);

}  // namespace vornacle::scanner
