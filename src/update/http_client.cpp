#include "update/http_client.h"

namespace vornacle::update::http {

std::string over_limit_message(std::uint64_t limit) {
  return "the response is larger than " + std::to_string(limit) + " bytes";
}

}  // namespace vornacle::update::http
