#pragma once
// Text and path helpers used everywhere: lossy conversion of native names to UTF-8 text, paths from
// UTF-8 text, and the component-by-component path comparisons.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/native.h"

namespace vornacle::platform {

// True when the bytes are valid UTF-8 as a whole (no overlong forms, no surrogates, nothing above
// U+10FFFF).
[[nodiscard]] bool is_valid_utf8(std::string_view bytes);

// UTF-8 text of a native name or path; every byte sequence (POSIX) or unpaired surrogate (Windows)
// that is not valid becomes U+FFFD.
[[nodiscard]] std::string to_text(NativeView native);
[[nodiscard]] std::string path_text(const std::filesystem::path& path);

// The path that UTF-8 text names (command-line arguments, JSON files). On POSIX the bytes are taken
// as they are; on Windows they are converted to UTF-16.
[[nodiscard]] std::filesystem::path path_from_text(std::string_view utf8);

// Component-by-component equality: "\" and "/" both separate components (runs of them count as one,
// a trailing one changes nothing), a leading drive letter ("c:") compares without regard to case,
// every other component exactly. A leading separator (or one right after the drive letter) is a root
// component of its own, so "/a" is not "a" and "C:\a" is not "C:a"; a "." component after the first
// is left out.
[[nodiscard]] bool same_path(const std::filesystem::path& a, const std::filesystem::path& b);

// The kept-path test: true when the components of `kept` are, one by one, the first components of
// `path` (the kept path itself included; a sibling whose name only begins with the same letters is
// not under it). Same comparison rules as same_path. An empty kept path keeps nothing.
[[nodiscard]] bool is_under(const std::filesystem::path& path, const std::filesystem::path& kept);

}  // namespace vornacle::platform
