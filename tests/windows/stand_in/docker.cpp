// A stand-in docker.exe for the Windows end-to-end tests: "system df" reports reclaimable build cache
// and images, pruning the build cache fails with a message after a blank line, pruning images works.
// Every call is appended, one line of arguments each, to the file that VORNACLE_DOCKER_LOG names.
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

int wmain(int argc, wchar_t** argv) {
  std::wstring line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += L' ';
    line += argv[i];
  }
  if (const wchar_t* log = _wgetenv(L"VORNACLE_DOCKER_LOG")) {
    if (std::FILE* out = _wfopen(log, L"a")) {
      std::fwprintf(out, L"%ls\n", line.c_str());
      std::fclose(out);
    }
  }
  const std::wstring first = argc > 1 ? argv[1] : L"";
  const std::wstring second = argc > 2 ? argv[2] : L"";
  if (first == L"system" && second == L"df") {
    std::puts(R"J({"Type":"Images","TotalCount":"3","Size":"2GB","Reclaimable":"1.5GB (75%)"})J");
    std::puts(R"J({"Type":"Build Cache","TotalCount":"9","Size":"3GB","Reclaimable":"3GB"})J");
    return 0;
  }
  if (first == L"builder" && second == L"prune") {
    std::puts("");
    std::puts("   Error: the daemon is not running   ");
    return 1;
  }
  if (first == L"image" && second == L"prune") {
    std::puts("Total reclaimed space: 1.5GB");
    return 0;
  }
  return 0;
}
