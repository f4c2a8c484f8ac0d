#pragma once
// The space Docker reports as reclaimable, as items cleared by Docker's own prune commands.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scanner/scan_item.h"

namespace vornacle::scanner {

// The arguments that ask Docker for its disk usage, one JSON object per line.
inline constexpr std::string_view DOCKER_REPORT_ARGUMENTS[] = {"system", "df", "--format", "{{json .}}"};
inline constexpr std::uint64_t DOCKER_REPORT_LIMIT_SECONDS = 15;

// The bytes of a size word of Docker's report ("2.5GB", "12kB", "0B"): a decimal number followed by
// a decimal unit. None for anything else ("1.2GiB", "GB", "1.2").
[[nodiscard]] std::optional<std::uint64_t> parse_docker_size(std::string_view word);

// The items of a whole report, in line order; `docker` is the text of the docker executable's path,
// which every item's command begins with.
[[nodiscard]] std::vector<ScanItem> docker_items(std::string_view report, const std::string& docker);

// Runs Docker when it can be found and appends its items.
void scan_docker(std::vector<ScanItem>& out);

}  // namespace vornacle::scanner
