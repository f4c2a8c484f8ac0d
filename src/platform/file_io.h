#pragma once
// Whole-file reads and writes for the program's own small files (settings, history, totals), and the
// reads of other programs' files that a scan looks at. A read never blocks on something that is no
// regular file (a named pipe, a device): it is refused at once.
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
// The last `max_bytes` bytes of a regular file (all of it when it is shorter), or none when it is
// missing, unreadable or not a regular file. Bytes appended while it is read are not taken.
[[nodiscard]] std::optional<std::string> read_file_end(const std::filesystem::path& path,
                                                       std::uint64_t max_bytes);

[[nodiscard]] bool write_file_atomically(const std::filesystem::path& path, std::string_view contents);

}  // namespace vornacle::platform
