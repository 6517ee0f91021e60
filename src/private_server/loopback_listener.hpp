#pragma once

// A listener of its own for the host's own workstation. With LAN access the
// host listens on 0.0.0.0, and every connection waits in that socket's one
// accept queue: a LAN peer opening connections faster than the host can
// close them keeps the queue full, and the kernel then drops the SYNs of
// loopback clients too, which retry after 1 s, 3 s... (measured: loopback
// p99 1.2-2.3 s under 64 addresses reconnecting as fast as they could).
// Connections to 127.0.0.1 go to a listener bound to that address when
// there is one, so loopback keeps a queue that LAN peers cannot reach.
//
// Binding 127.0.0.1 beside a listening 0.0.0.0 on the same port takes
// SO_REUSEPORT on both. The wildcard listener is bound and listening
// without it first, so a port held by anyone else still fails the host's
// start ("Address already in use"), and so does a second host's plain bind
// afterwards; the wildcard's flag is set only while the loopback listener
// binds and listens, and cleared again, so nothing else can join it. Only a
// program of the same user that sets SO_REUSEPORT itself could join the
// loopback listener, and such a program can reach the host's files anyway.

#include <optional>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

namespace vellumo::server {

// For a listener bound and listening on 0.0.0.0: a listener on 127.0.0.1
// and the same port, on `io`. None for any other listener, or when it cannot
// be opened (logged): loopback then shares the wildcard's queue.
std::optional<boost::asio::ip::tcp::acceptor> loopback_listener_beside(boost::asio::ip::tcp::acceptor& wildcard,
                                                                       boost::asio::io_context& io);

}  // namespace vellumo::server
