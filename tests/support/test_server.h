#pragma once
// A small HTTP server on 127.0.0.1 for the update tests: it answers from a table of paths, one
// connection at a time, on its own thread, until it is destroyed.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/temp_tree.h"
#include "support/test_socket.h"

namespace vornacle::test {

// Unsets the proxy variables for the life of the object, so that requests to 127.0.0.1 go straight
// to the test server whatever the machine's settings.
class NoProxy {
 public:
  NoProxy() {
    for (const char* name :
         {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
      unset_.push_back(std::make_unique<ScopedEnv>(name));
    }
  }

 private:
  std::vector<std::unique_ptr<ScopedEnv>> unset_;
};

class TestServer {
 public:
  struct Reply {
    enum class Kind {
      Whole,               // status, headers and the body, then the connection closes
      Unannounced,         // the same without a Content-Length: the closing connection ends the body
      Endless,             // status and headers, then body bytes until the client stops reading
      StallBeforeHeaders,  // accepts the request and never answers
      StallAfterHeaders,   // sends status and headers announcing a body, then nothing
      Drip,                // status and headers with the body's length, then the body in pieces of
                           // `drip_bytes`, `drip_gap` apart
    };
    int status = 200;
    std::string body;
    std::vector<std::string> headers;  // extra header lines, "Location: /next"
    Kind kind = Kind::Whole;
    std::size_t drip_bytes = 1;
    std::chrono::milliseconds drip_gap{100};
  };

  TestServer();
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  // Paths not in the table get 404.
  void set(const std::string& path, Reply reply);
  void set_body(const std::string& path, std::string body);
  // A redirect from `path` to `target` (a path on this server or a whole address).
  void set_redirect(const std::string& path, const std::string& target, int status = 302);

  // "http://127.0.0.1:{port}{path}"
  [[nodiscard]] std::string url(std::string_view path) const;
  // The paths asked for, in order.
  [[nodiscard]] std::vector<std::string> requests() const;
  // Body bytes that the last endless reply managed to hand to the connection before it broke.
  [[nodiscard]] std::uint64_t endless_bytes_sent() const { return endless_sent_.load(); }

  // An endless reply gives up by itself after this many bytes, so that a client that never stops
  // cannot keep a test running.
  static constexpr std::uint64_t ENDLESS_CAP = 512ull * 1024 * 1024;

 private:
  void serve();
  void answer(sockets::Socket connection);

  sockets::Socket listener_ = sockets::NONE;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<std::uint64_t> endless_sent_{0};
  mutable std::mutex mutex_;
  std::map<std::string, Reply> replies_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

}  // namespace vornacle::test
