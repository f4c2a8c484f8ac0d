/*
 * Lower-cases a kind's table name by ASCII arithmetic, so the locale plays no part.
 */
#include "scanner/scan_item.h"

namespace vornacle::scanner {

std::string kind_json_name(ItemKind kind) {
  std::string name(kind_name(kind));
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

}  // namespace vornacle::scanner
