#pragma once
// Text and path helpers used everywhere: lossy conversion of native names to UTF-8 text, paths from
// UTF-8 text, and the component-by-component path comparisons.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/native.h"

namespace vornacle::platform {

// True when the bytes are valid UTF-8 as a whole (no overlong forms, no surrogates, nothing above
// U+10FFFF).
[[nodiscard]] bool is_valid_utf8(std::string_view bytes);

// Decodes the UTF-8 sequence at `at` and advances past it. For bytes that begin no valid sequence it
// gives none and advances past the longest invalid prefix, so that one bad byte costs one
// replacement character.
[[nodiscard]] std::optional<char32_t> decode_utf8(std::string_view bytes, std::size_t& at);

// The bytes as UTF-8 text, every invalid sequence replaced by U+FFFD (program output, say).
[[nodiscard]] std::string lossy_utf8(std::string_view bytes);

// The UTF-16 code units of UTF-8 text, invalid sequences as U+FFFD.
[[nodiscard]] std::u16string utf16_from_utf8(std::string_view utf8);

// UTF-8 text without white space in the Unicode sense (U+0009..U+000D, U+0020, U+0085, U+00A0,
// U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000) at either end.
[[nodiscard]] std::string_view trim_white_space(std::string_view text);
// Text without ASCII white space (space, tab, line feed, carriage return, vertical tab, form feed) at
// either end: the output of tools and the lines of their files, where only these count.
[[nodiscard]] std::string_view trim_ascii_white_space(std::string_view text);

// The text with every character that a terminal or a text layout would act on instead of showing
// written out as an escape, so that a name cannot start a new row, send commands to the terminal or
// turn the rest of its line around (the command line's rows, the window's list, details, drives and
// tray texts): "\n", "\r" and
// "\t"; "\xHH" for the other C0 controls, DEL and each byte that begins no valid UTF-8 sequence;
// "\uHHHH" for the C1 controls (U+0080 to U+009F), the line and paragraph separators (U+2028,
// U+2029) and the bidirectional embeddings, overrides and isolates (U+202A to U+202E, U+2066 to
// U+2069), which reorder what follows them on the line. A backslash stays as it is: it separates
// every Windows path.
[[nodiscard]] std::string visible_text(std::string_view text);

// Only A to Z change; every other byte stays as it is.
[[nodiscard]] std::string lower_ascii(std::string_view text);

// UTF-8 text of a native name or path; every byte sequence (POSIX) or unpaired surrogate (Windows)
// that is not valid becomes U+FFFD.
[[nodiscard]] std::string to_text(NativeView native);
[[nodiscard]] std::string path_text(const std::filesystem::path& path);

// The path that UTF-8 text names (command-line arguments, JSON files). On POSIX the bytes are taken
// as they are; on Windows they are converted to UTF-16.
[[nodiscard]] std::filesystem::path path_from_text(std::string_view utf8);

// Component-by-component equality: "\" and "/" both separate components (runs of them count as one,
// a trailing one changes nothing), a leading drive letter ("c:") compares without regard to case,
// every other component as the system compares names (platform::compare_names: exactly on POSIX,
// without regard to case on Windows). A leading separator (or one right after the drive letter) is a
// root component of its own, so "/a" is not "a" and "C:\a" is not "C:a"; a "." component after the
// first is left out. On Windows the extended-length prefix ("\\?\") is left out and a ".." component
// takes out the one before it, as the system itself reads such paths.
[[nodiscard]] bool same_path(const std::filesystem::path& a, const std::filesystem::path& b);

// The order that same_path agrees with, component by component (negative, zero or positive). A path
// sorts right before every path inside it, and the paths inside it come before anything after it.
[[nodiscard]] int compare_paths(const std::filesystem::path& a, const std::filesystem::path& b);

// One component of a path as same_path, compare_paths and is_under read it: a view into the path's
// text, the root separator (`root`), or a drive letter with its colon leading the path (`drive`).
struct PathComponent {
  NativeView text;
  bool root = false;
  bool drive = false;
};

// The components of a path in the reading that same_path describes, in order.
[[nodiscard]] std::vector<PathComponent> path_components(NativeView path);

// The order of two components at the same place in two paths, as compare_paths orders them: the
// root first, two drive letters without regard to case, every other pair by compare_names.
[[nodiscard]] int compare_path_components(const PathComponent& a, const PathComponent& b);

// The kept-path test: true when the components of `kept` are, one by one, the first components of
// `path` (the kept path itself included; a sibling whose name only begins with the same letters is
// not under it). Same comparison rules as same_path. An empty kept path keeps nothing.
[[nodiscard]] bool is_under(const std::filesystem::path& path, const std::filesystem::path& kept);

}  // namespace vornacle::platform
