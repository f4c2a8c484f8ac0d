/*
 * Carries out the same socket calls over Winsock, which has to be started before any of them
 * works. Listening does that, so it comes first; accepting and the readiness checks then share one
 * WSAPoll helper, and sends and receives go through a length clamp.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "support/test_socket.h"

namespace vornacle::test::sockets {

namespace {

bool ready_within(Socket socket, short events, int wait_ms) {
  WSAPOLLFD ready{static_cast<SOCKET>(socket), events, 0};
  return WSAPoll(&ready, 1, wait_ms) > 0;
}

// Winsock takes lengths as int. A plain cast would turn 3221225472 bytes into a negative length;
// clamped, the call moves at most INT_MAX bytes and the returned count tells the caller how much
// is left.
int clamp_size(std::size_t size) {
  return static_cast<int>(std::min<std::size_t>(size, INT_MAX));
}

}  // namespace

Socket listen_on_loopback(int& port) {
  // The static's initializer runs once per process, even when servers are made on several threads,
  // and later calls reuse its result.
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  if (!started) std::abort();
  const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener == INVALID_SOCKET) std::abort();
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(listener, 16) != 0) {
    std::abort();
  }
  int length = sizeof(address);
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return static_cast<Socket>(listener);
}

Socket accept_within(Socket listener, int wait_ms) {
  if (!ready_within(listener, POLLRDNORM, wait_ms)) return NONE;
  const SOCKET connection = accept(static_cast<SOCKET>(listener), nullptr, nullptr);
  // SOCKET is unsigned, so failure is told by comparing with INVALID_SOCKET; a test for a negative
  // value would never be true.
  return connection == INVALID_SOCKET ? NONE : static_cast<Socket>(connection);
}

bool readable_within(Socket socket, int wait_ms) {
  return ready_within(socket, POLLRDNORM, wait_ms);
}

bool writable_within(Socket socket, int wait_ms) {
  return ready_within(socket, POLLWRNORM, wait_ms);
}

long send_some(Socket socket, std::string_view data) {
  return send(static_cast<SOCKET>(socket), data.data(), clamp_size(data.size()), 0);
}

long receive_some(Socket socket, char* buffer, std::size_t size) {
  return recv(static_cast<SOCKET>(socket), buffer, clamp_size(size), 0);
}

void stop_sending(Socket socket) {
  shutdown(static_cast<SOCKET>(socket), SD_SEND);
}

void close_socket(Socket socket) {
  closesocket(static_cast<SOCKET>(socket));
}

}  // namespace vornacle::test::sockets
