/*
 * Raises the soft descriptor limit, then derives the connection caps from it in a chain: limit to
 * LAN cap, LAN cap to one address's share and to the strangers' pool, pool to one stranger's
 * share.
 */
#include "private_server/descriptor_limit.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/resource.h>

#include "private_server/host_log.hpp"

namespace vellumo::server {

std::uint64_t raise_descriptor_limit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
    host_log().warn("Private host could not read its descriptor limit: {}", std::strerror(errno));
    // An assumed figure, so that a cap can still be derived: 1024 gives 768.
    return 1024;
  }
  if (limit.rlim_cur == limit.rlim_max) {
    host_log().info("Private host descriptor limit: {} (the hard limit)", limit.rlim_cur);
    return limit.rlim_cur;
  }
  rlimit raised{limit.rlim_max, limit.rlim_max};
  if (setrlimit(RLIMIT_NOFILE, &raised) != 0) {
    // An unlimited hard limit cannot be the soft one (the kernel caps it at
    // fs.nr_open); the limit then stays as it was.
    host_log().warn("Private host could not raise its descriptor limit from {} to {}: {}", limit.rlim_cur,
                    limit.rlim_max, std::strerror(errno));
    return limit.rlim_cur;
  }
  host_log().info("Private host descriptor limit raised from {} to {} (the hard limit)", limit.rlim_cur,
                  raised.rlim_cur);
  return raised.rlim_cur;
}

std::size_t lan_connection_cap(std::uint64_t soft_limit) {
  // The two branches meet without a jump: 512 gives 256 by halving, 513 gives 257 by subtraction,
  // which also cannot wrap below zero here.
  std::uint64_t cap = soft_limit > 2 * DESCRIPTOR_RESERVE ? soft_limit - DESCRIPTOR_RESERVE : soft_limit / 2;
  // Bounded while still 64 bits wide, so the cast cannot cut off a huge limit.
  return static_cast<std::size_t>(std::min<std::uint64_t>(cap, MAX_LAN_CONNECTIONS));
}

std::size_t lan_connections_per_peer(std::size_t cap) { return std::min(cap, std::max<std::size_t>(16, cap / 16)); }

// Rounds down: a LAN cap below 8 leaves strangers no place.
std::size_t stranger_connection_cap(std::size_t lan_cap) { return lan_cap / 8; }

std::size_t stranger_connections_per_peer(std::size_t pool) { return std::min<std::size_t>(16, pool); }

}  // namespace vellumo::server
