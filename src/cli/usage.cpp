/*
 * Holds the help and version texts as string literals, so the returned views stay valid for the
 * whole run and the caller prints them unchanged.
 */
#include "cli/usage.h"

namespace vornacle::cli {

// Descriptions start in column 24 (OPTIONS), 33 (the two "Open the app" lines) and 51 (EXAMPLES).
std::string_view usage_text() {
  // The adjacent literals are joined into one at compile time. The defaults named in the text, 30d
  // and deps,build,cache, repeat Options::older_than and DEFAULT_KINDS by hand, and the exit codes
  // repeat the constants in run.h, so a change there needs one here. The bytes \xc2\xb7 are a
  // middle dot in UTF-8; a hex escape takes in every hex digit that follows it, so the text after
  // it must start with something else, here a blank in a new literal.
  return "Vornacle: find and clear build output, dependency installs and caches.\n"
         "\n"
         "USAGE\n"
         "  vornacle                      Open the app\n"
         "  vornacle <folder>...          Open the app and scan these folders\n"
         "  vornacle scan  [folder...] [options]\n"
         "  vornacle clean [folder...] [options]\n"
         "\n"
         "  With no folders, every drive is scanned (plus shared caches and tools).\n"
         "  `clean` only shows what it would remove. Add --yes to remove it.\n"
         "\n"
         "OPTIONS\n"
         "  --older-than <age>   Only projects idle at least this long: 30d, 12w, 6m, 1y (default 30d)\n"
         "  --kind <kinds>       Comma-separated: deps, build, cache, caches, installers,\n"
         "                       docker, emulators, toolchains (default deps,build,cache)\n"
         "  --min-size <size>    Skip anything smaller, e.g. 100mb, 1gb\n"
         "  --include-review     Also items marked \"check before clearing\" (dist, .venv, ...)\n"
         "  --include-dirty      Also repos with uncommitted changes\n"
         "  --permanent          Delete instead of moving to the Trash / Recycle Bin\n"
         "  -y, --yes            Actually clear (clean only)\n"
         "  --json               Machine-readable output\n"
         "  -h, --help           This help\n"
         "  -V, --version        Version\n"
         "\n"
         "EXAMPLES\n"
         "  vornacle clean ~/code --older-than 90d          # preview\n"
         "  vornacle clean ~/code --older-than 90d --yes    # clear\n"
         "  vornacle clean --kind caches,docker --json      # shared caches and Docker, as JSON\n"
         "\n"
         "EXIT CODES\n"
         "  0 ok \xc2\xb7"
         " 1 some items failed \xc2\xb7"
         " 2 bad usage\n";
}

std::string_view version_text() {
  // The number is spelled out here apart from the VERSION constant, so the two have to be changed
  // together.
  return "vornacle 0.2.0\n";
}

}  // namespace vornacle::cli
