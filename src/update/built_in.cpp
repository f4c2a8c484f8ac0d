// The configure-time values of this copy; the compile definitions come from src/update/CMakeLists.txt.
#include <string_view>

#include "update/check.h"

#ifndef VORNACLE_UPDATE_PUBLIC_KEY
#error "VORNACLE_UPDATE_PUBLIC_KEY must be defined by the build"
#endif
#ifndef VORNACLE_UPDATE_URL_DEFAULT
#error "VORNACLE_UPDATE_URL_DEFAULT must be defined by the build"
#endif

namespace vornacle::update {

namespace {

// Both views point into string literals, which last as long as the program, so the functions below
// can hand them out without copying.
constexpr std::string_view PUBLIC_KEY = VORNACLE_UPDATE_PUBLIC_KEY;
constexpr std::string_view MANIFEST_ADDRESS = VORNACLE_UPDATE_URL_DEFAULT;

// Only the length is tested here; whether the characters are hexadecimal digits shows when
// check_for_update decodes the key.
static_assert(PUBLIC_KEY.size() == 64, "the update key is 32 bytes written as 64 hexadecimal digits");
static_assert(MANIFEST_ADDRESS.starts_with("https://"), "the built-in manifest address is an https address");

}  // namespace

std::string_view built_in_manifest_address() {
  return MANIFEST_ADDRESS;
}
std::string_view built_in_public_key() {
  return PUBLIC_KEY;
}

}  // namespace vornacle::update
