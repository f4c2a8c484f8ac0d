// The process entry: collects the arguments as UTF-8 text and hands them to the program's own entry.
#include <string>
#include <vector>

#include "main/entry.h"
#include "platform/text.h"

#ifdef _WIN32
// Wide arguments keep every character of a path, whatever the console's code page.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) arguments.push_back(vornacle::platform::to_text(argv[i]));
  return vornacle::main::main(arguments);
}
#else
int main(int argc, char** argv) {
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) arguments.emplace_back(argv[i]);
  return vornacle::main::main(arguments);
}
#endif
