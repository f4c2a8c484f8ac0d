#pragma once
// The labels of a scan's items, in their order.
#include <string>
#include <vector>

#include "scanner/scan_item.h"

namespace vornacle::scanner::test_support {

inline std::vector<std::string> labels_of(const std::vector<ScanItem>& items) {
  std::vector<std::string> labels;
  for (const ScanItem& item : items) labels.push_back(item.label);
  return labels;
}

}  // namespace vornacle::scanner::test_support
