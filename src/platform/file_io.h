#pragma once
// Whole-file reads and writes for the program's own small files (settings, history, totals), and the
// reads of other programs' files that a scan looks at. A read never blocks on something that is no
// regular file (a named pipe, a device): it is refused at once.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/native.h"
#include "platform/result.h"

namespace vornacle::platform {

// The whole contents of a regular file, or none when it is missing, unreadable, not a regular file or
// larger than `max_bytes`. A file that grows past the limit while it is read counts as too large.
[[nodiscard]] std::optional<std::string> read_file(const std::filesystem::path& path,
                                                   std::uint64_t max_bytes);

// The last `max_bytes` bytes of a regular file (all of it when it is shorter), or none when it is
// missing, unreadable or not a regular file. Bytes appended while it is read are not taken.
[[nodiscard]] std::optional<std::string> read_file_end(const std::filesystem::path& path,
                                                       std::uint64_t max_bytes);

// Replaces `path` with `contents` so that a reader sees either the old file or the new one, never a
// part: the folder is created first, the text goes to a temporary file beside the target, is flushed
// to the disk and is then renamed over the target. On failure the temporary file is removed and the
// target is left as it was. Done when the new contents are in place, else the system's text for the
// step that failed. Temporary files that earlier writes of the same target left behind are removed
// first (see remove_stale_temporaries).
[[nodiscard]] Status write_file_atomically(const std::filesystem::path& path, std::string_view contents);

// Writes `contents` to `path`, a new file or one that is replaced, without write_file_atomically's
// care: for a file that another program reads once and that is removed after it. The folder must
// exist. Done, or the system's text for the failure.
[[nodiscard]] Status write_file(const std::filesystem::path& path, std::string_view contents);

// The swap of a program file for its update. Each is done, or fails with the system's text for the
// failure. On Windows a virus scanner or an indexer holds a fresh file open for a moment, and a
// program file stays in use a moment after its process ended; a rename or removal that meets a
// sharing violation or a denied access then is tried again a few times, as write_file_atomically does.
//
// Writes what the system still holds of the file to the disk (FlushFileBuffers, fsync).
[[nodiscard]] Status flush_file_to_disk(const std::filesystem::path& path);
// Renames `from` to `to`, replacing a file there.
[[nodiscard]] Status rename_file_retrying(const std::filesystem::path& from, const std::filesystem::path& to);
// Removes a file; one that is not there counts as removed.
[[nodiscard]] Status remove_file_retrying(const std::filesystem::path& path);

// Whether `name` has the form of the temporary files that write_file_atomically makes for a target
// named `target_name`: ".{target}.XXXXXX" with six letters or digits on POSIX, ".{target}.{process}-
// {count}.tmp" on Windows.
[[nodiscard]] bool is_temporary_name(NativeView name, NativeView target_name);

// A write that was killed between making its temporary file and renaming it leaves the file behind.
// Removes the regular files beside `path` whose names are temporary names for it and that were last
// written more than `min_age` ago; a younger one may belong to a write still under way. Nothing else
// is touched, and failures are ignored.
void remove_stale_temporaries(const std::filesystem::path& path, std::chrono::seconds min_age);

// The age after which write_file_atomically takes a temporary file for a leftover: a write takes a
// few milliseconds.
inline constexpr std::chrono::seconds STALE_TEMPORARY_AGE{60};

}  // namespace vornacle::platform
