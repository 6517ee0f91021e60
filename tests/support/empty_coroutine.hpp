#pragma once

// What an io_context runs for a coroutine that does nothing: the handler
// count the io tests subtract to tell how many hand-offs a read or a write
// itself took.

#include <cstddef>

#include <utility>  // before Asio: Boost 1.74's awaitable.hpp needs std::exchange

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

inline std::size_t handlers_of_an_empty_coroutine() {
  boost::asio::io_context io;
  boost::asio::co_spawn(io, []() -> boost::asio::awaitable<void> { co_return; }, boost::asio::detached);
  return io.run();
}
