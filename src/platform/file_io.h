#pragma once
// Whole-file reads and writes for the program's own small files (settings, history, totals).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vornacle::platform {

// The whole contents of a regular file, or none when it is missing, unreadable, not a regular file or
// larger than `max_bytes`. A file that grows past the limit while it is read counts as too large.
[[nodiscard]] std::optional<std::string> read_file(const std::filesystem::path& path,
                                                   std::uint64_t max_bytes);

// Replaces `path` with `contents` so that a reader sees either the old file or the new one, never a
// part: the folder is created first, the text goes to a temporary file beside the target, is flushed
// to the disk and is then renamed over the target. On failure the temporary file is removed and the
// target is left as it was. True when the new contents are in place.
[[nodiscard]] bool write_file_atomically(const std::filesystem::path& path, std::string_view contents);

}  // namespace vornacle::platform
