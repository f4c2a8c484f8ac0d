// A program for the update tests to swap and start: each start leaves "started-{size}" beside the
// program, {size} being the size of its own file (which tells two versions apart), stays running a
// moment so that its file is in use while an update swaps it, and leaves "ended-{size}" as it ends.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

int main() {
  std::wstring buffer(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  if (length == 0 || length >= buffer.size()) return 1;
  buffer.resize(length);
  const std::filesystem::path self(buffer);
  std::error_code error;
  const auto size = std::filesystem::file_size(self, error);
  if (error) return 1;
  const std::string suffix = "-" + std::to_string(size);
  std::ofstream(self.parent_path() / ("started" + suffix)) << "started\n";
  Sleep(1500);
  std::ofstream(self.parent_path() / ("ended" + suffix)) << "ended\n";
  return 0;
}
