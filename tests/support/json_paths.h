#pragma once
// The paths of the items that `vornacle scan --json` prints, in their order.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace vornacle::test {

// The "path" of every item of a JSON list.
inline std::vector<std::string> paths_of(const nlohmann::ordered_json& array) {
  std::vector<std::string> paths;
  for (const auto& item : array) paths.push_back(item["path"].get<std::string>());
  return paths;
}

// The same from the printed text; text that is no JSON list is a failure of the test, with no paths.
inline std::vector<std::string> paths_of(const std::string& json) {
  const nlohmann::ordered_json array = nlohmann::ordered_json::parse(json, nullptr, false);
  EXPECT_TRUE(array.is_array()) << json;
  if (!array.is_array()) return {};
  return paths_of(array);
}

}  // namespace vornacle::test
