/*
 * Carries out the test server's socket calls with POSIX ones. Accepting and both readiness checks
 * wait through one poll helper, and a failed send or receive comes back as -1 for the caller to
 * end the connection on.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "support/test_socket.h"

namespace vornacle::test::sockets {

namespace {

bool ready_within(Socket socket, short events, int wait_ms) {
  pollfd ready{static_cast<int>(socket), events, 0};
  // poll also reports a hang-up or an error that was not asked for, so a broken connection counts
  // as ready and the next send or receive shows the failure. A timeout (0) and a failed poll (-1)
  // both give false.
  return poll(&ready, 1, wait_ms) > 0;
}

}  // namespace

Socket listen_on_loopback(int& port) {
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) std::abort();
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(listener, 16) != 0) {
    std::abort();
  }
  // The port asked for was 0, so the number is known only after bind and has to be read back.
  socklen_t length = sizeof(address);
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return listener;
}

Socket accept_within(Socket listener, int wait_ms) {
  if (!ready_within(listener, POLLIN, wait_ms)) return NONE;
  const int connection = accept4(static_cast<int>(listener), nullptr, nullptr, SOCK_CLOEXEC);
  return connection < 0 ? NONE : connection;
}

bool readable_within(Socket socket, int wait_ms) {
  return ready_within(socket, POLLIN, wait_ms);
}

bool writable_within(Socket socket, int wait_ms) {
  return ready_within(socket, POLLOUT, wait_ms);
}

long send_some(Socket socket, std::string_view data) {
  // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise SIGPIPE and
  // end the whole test process.
  return static_cast<long>(send(static_cast<int>(socket), data.data(), data.size(), MSG_NOSIGNAL));
}

long receive_some(Socket socket, char* buffer, std::size_t size) {
  return static_cast<long>(recv(static_cast<int>(socket), buffer, size, 0));
}

void stop_sending(Socket socket) {
  shutdown(static_cast<int>(socket), SHUT_WR);
}

void close_socket(Socket socket) {
  close(static_cast<int>(socket));
}

}  // namespace vornacle::test::sockets
