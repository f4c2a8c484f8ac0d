/*
 * Answers HTTP requests on the loopback address with replies a test registered by path, from one
 * background thread and one connection at a time. serve() accepts a connection, and answer() reads
 * the request head, records its path, copies the matching reply and sends it whole, slowly,
 * endlessly or not at all, as its kind says. `mutex_` guards the replies and the recorded
 * requests, which the test's thread also uses. Socket waits are short and `stopping_` is checked
 * between them, so a stalled client can't hold up the destructor.
 */
#include "support/test_server.h"

#include <chrono>

namespace vornacle::test {

namespace {

// Sends all of `data`; false when the connection broke or the server is stopping.
bool send_all(sockets::Socket connection, std::string_view data, const std::atomic<bool>& stopping) {
  while (!data.empty()) {
    if (stopping) return false;
    if (!sockets::writable_within(connection, 50)) continue;
    // One send may take only part of the data; the rest stays in the view for the next round.
    const long sent = sockets::send_some(connection, data);
    if (sent <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

// Waits until the client closes the connection or the server stops.
void wait_for_close(sockets::Socket connection, const std::atomic<bool>& stopping) {
  // Whatever the client still sends is read and dropped; only an end or an error finishes the
  // wait.
  char buffer[4096];
  while (!stopping) {
    if (!sockets::readable_within(connection, 50)) continue;
    if (sockets::receive_some(connection, buffer, sizeof(buffer)) <= 0) return;
  }
}

std::string status_text(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

}  // namespace

TestServer::TestServer() {
  // The listener has to exist before the thread that accepts on it starts.
  listener_ = sockets::listen_on_loopback(port_);
  thread_ = std::thread([this] { serve(); });
}

TestServer::~TestServer() {
  // The thread must see the flag and be joined before the listener closes, or it could still be
  // accepting on a closed socket.
  stopping_ = true;
  thread_.join();
  sockets::close_socket(listener_);
}

// Replaces any earlier reply for the path; a request already being answered keeps the copy it
// took.
void TestServer::set(const std::string& path, Reply reply) {
  std::lock_guard lock(mutex_);
  replies_[path] = std::move(reply);
}

void TestServer::set_body(const std::string& path, std::string body) {
  Reply reply;
  reply.body = std::move(body);
  set(path, std::move(reply));
}

void TestServer::set_redirect(const std::string& path, const std::string& target, int status) {
  Reply reply;
  reply.status = status;
  reply.headers.push_back("Location: " + target);
  set(path, std::move(reply));
}

std::string TestServer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<std::string> TestServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void TestServer::serve() {
  while (!stopping_) {
    const sockets::Socket connection = sockets::accept_within(listener_, 50);
    if (connection == sockets::NONE) continue;
    answer(connection);
    sockets::close_socket(connection);
  }
}

void TestServer::answer(sockets::Socket connection) {
  // The request head, up to its blank line; the tests send nothing else.
  std::string head;
  // Bounds a client that connects but never finishes its request head, which would otherwise block
  // every later connection.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
    if (stopping_ || std::chrono::steady_clock::now() > deadline) return;
    if (!sockets::readable_within(connection, 50)) continue;
    char buffer[4096];
    const long got = sockets::receive_some(connection, buffer, sizeof(buffer));
    if (got <= 0) return;
    head.append(buffer, static_cast<std::size_t>(got));
  }
  // "GET /path HTTP/1.1"
  const std::size_t first_space = head.find(' ');
  // Without a first space, `first_space + 1` wraps round to 0; the check below rejects that case
  // as well.
  const std::size_t second_space = head.find(' ', first_space + 1);
  if (first_space == std::string::npos || second_space == std::string::npos) return;
  // For "GET /a HTTP/1.1" the spaces are at 3 and 6, which gives "/a". A query string stays part
  // of the path, so a reply must be registered with it.
  const std::string path = head.substr(first_space + 1, second_space - first_space - 1);

  Reply reply;
  {
    // The reply is copied under the lock and sent after its release, so a slow or stalled reply
    // doesn't block set() or requests().
    std::lock_guard lock(mutex_);
    requests_.push_back(path);
    if (auto found = replies_.find(path); found != replies_.end()) {
      reply = found->second;
    } else {
      reply.status = 404;
      reply.body = "not here";
    }
  }

  if (reply.kind == Reply::Kind::StallBeforeHeaders) {
    wait_for_close(connection, stopping_);
    return;
  }
  std::string response =
      "HTTP/1.1 " + std::to_string(reply.status) + " " + status_text(reply.status) + "\r\n";
  for (const auto& header : reply.headers) response += header + "\r\n";
  // A length among the reply's own headers takes precedence, so a test can announce one that
  // doesn't match the body. The name is matched with exactly this capitalisation.
  const bool has_length = [&] {
    for (const auto& header : reply.headers) {
      if (header.starts_with("Content-Length:")) return true;
    }
    return false;
  }();
  // Unannounced and Endless replies get no length here, so the client learns of the body's end
  // only from the connection closing.
  if ((reply.kind == Reply::Kind::Whole || reply.kind == Reply::Kind::Drip) && !has_length) {
    response += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
  }
  // Promises 1000 bytes of which none follow, which keeps the client waiting for a body.
  if (reply.kind == Reply::Kind::StallAfterHeaders && !has_length) response += "Content-Length: 1000\r\n";
  response += "Connection: close\r\n\r\n";

  switch (reply.kind) {
    case Reply::Kind::Whole:
    case Reply::Kind::Unannounced:
      send_all(connection, response + reply.body, stopping_);
      // Wait for the client to hang up, so that it never sees a reset instead of the body's end.
      sockets::stop_sending(connection);
      wait_for_close(connection, stopping_);
      return;
    case Reply::Kind::Drip:
      if (!send_all(connection, response, stopping_)) return;
      // A body of 10 bytes with `drip_bytes` 4 goes out as 4, 4 and 2, as substr() stops at the
      // end. `drip_bytes` must be above zero for `at` to advance.
      for (std::size_t at = 0; at < reply.body.size(); at += reply.drip_bytes) {
        std::this_thread::sleep_for(reply.drip_gap);
        // A client that gave up has closed the connection, and the send fails.
        if (stopping_ ||
            !send_all(connection, std::string_view(reply.body).substr(at, reply.drip_bytes), stopping_))
          return;
      }
      sockets::stop_sending(connection);
      wait_for_close(connection, stopping_);
      return;
    case Reply::Kind::StallAfterHeaders:
      send_all(connection, response, stopping_);
      wait_for_close(connection, stopping_);
      return;
    case Reply::Kind::Endless: {
      if (!send_all(connection, response, stopping_)) return;
      // Starts again for each endless request and counts only chunks sent in full.
      endless_sent_ = 0;
      const std::string chunk(64 * 1024, 'x');
      // The cap is tested before a chunk is sent, so the total can pass it by less than one chunk.
      while (endless_sent_ < ENDLESS_CAP && send_all(connection, chunk, stopping_))
        endless_sent_ += chunk.size();
      return;
    }
    // Already dealt with before the response was built.
    case Reply::Kind::StallBeforeHeaders:
      return;
  }
}

}  // namespace vornacle::test
