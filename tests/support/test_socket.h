#pragma once
// The few socket calls the test server makes, over BSD sockets or Winsock.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vornacle::test::sockets {

using Socket = std::intptr_t;
inline constexpr Socket NONE = -1;

// A listening socket on 127.0.0.1 with a port the system chose; aborts when there is none.
Socket listen_on_loopback(int& port);
// The next connection, when one arrives within `wait_ms`; else NONE.
Socket accept_within(Socket listener, int wait_ms);
// Whether the socket can be read (or has been closed by its peer) or written within `wait_ms`.
bool readable_within(Socket socket, int wait_ms);
bool writable_within(Socket socket, int wait_ms);
// Bytes moved, or 0 or less when the connection is over or broke.
long send_some(Socket socket, std::string_view data);
long receive_some(Socket socket, char* buffer, std::size_t size);
// No more sending on this connection: the peer reads the end of the stream.
void stop_sending(Socket socket);
void close_socket(Socket socket);

}  // namespace vornacle::test::sockets
