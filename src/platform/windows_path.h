#pragma once
// Windows only: the path forms the wide-character calls take. Included only by *_win32.cpp files.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace vornacle::platform {

// The extended-length form that lifts the 260-character limit: "\\?\C:\a\b" for a drive path and
// "\\?\UNC\server\share\a" for a share. A relative path is made absolute first and "." and ".." are
// resolved (the extended form turns that off); "/" becomes "\". A path already in the extended or
// device form ("\\?\", "\\.\") is returned as it is.
[[nodiscard]] std::wstring extended_path(const std::filesystem::path& path);

// The same path without the extended prefix, for the few services that refuse it (the shell's file
// operations): "\\?\C:\a" gives "C:\a", "\\?\UNC\s\x" gives "\\s\x".
[[nodiscard]] std::wstring plain_path(const std::filesystem::path& path);

// The final path of an open handle (a HANDLE): links and junctions resolved, in the "\\?\C:\..." form.
// None when the system cannot tell it (a volume without a drive letter, say).
[[nodiscard]] std::optional<std::wstring> final_path(void* handle);

// The system's message for a Win32 error code on one line, followed by " (os error {code})".
[[nodiscard]] std::string windows_error_text(std::uint32_t code);

// The message of an error code that a system module (say "winhttp.dll") keeps in its own message
// table, else the system's, on one line without its full stop and followed by " (error {code})";
// "error {code}" alone when neither table holds it.
[[nodiscard]] std::string module_error_text(const wchar_t* module_name, std::uint32_t code);

// UTF-8 text of a wide string; unpaired surrogates become U+FFFD.
[[nodiscard]] std::string wide_text(const std::wstring& wide);

}  // namespace vornacle::platform
