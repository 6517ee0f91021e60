#pragma once

// The process's descriptor limit and the LAN connection cap derived from it.
// Every connection holds a descriptor; once they run out, accept fails and
// every client, the host's own workstation included, waits until one closes.

#include <cstddef>
#include <cstdint>

namespace vellumo::server {

// Descriptors kept free of LAN connections: the store (database, WAL, shared
// memory, temporary files), one file read or upload per blocking thread, the
// assets folder opened for its fsync, the listener, the run time's own
// (epoll, eventfd, timer), the standard streams, the desktop shell's
// (display, WebKit's IPC, fonts), and the host's own workstation's loopback
// connections, which are never capped.
inline constexpr std::uint64_t DESCRIPTOR_RESERVE = 256;
// An office has tens of workstations, each with a few connections open;
// more than this only holds memory for a flood.
inline constexpr std::size_t MAX_LAN_CONNECTIONS = 4096;

// Raises this process's soft RLIMIT_NOFILE to its hard limit (1,024 is the
// usual soft default) and logs the figures; a failure is logged and the limit
// stays as it was. Answers the soft limit in force afterwards.
std::uint64_t raise_descriptor_limit();

// The soft limit less DESCRIPTOR_RESERVE, at most MAX_LAN_CONNECTIONS; half
// the limit when it is too small to leave the whole reserve beside a useful
// cap.
std::size_t lan_connection_cap(std::uint64_t soft_limit);

// One address's share of the LAN cap: a sixteenth of it, at least 16 (a
// browser opens six connections to a host, the page a few more), never more
// than the cap. 48 at a cap of 768, 256 at 4,096. One machine opening all it
// can then leaves the places of fifteen others.
std::size_t lan_connections_per_peer(std::size_t cap);

// The places that strangers' connections share (stranger_pool.hpp): an
// eighth of the LAN cap, so that seven eighths stay the paired
// workstations' whatever strangers do. 512 at a cap of 4,096, 96 at 768.
// Far more than pairing ever needs: one short request per new workstation.
std::size_t stranger_connection_cap(std::size_t lan_cap);

// One stranger address's share of those: 16, as the LAN share's least (a
// paired workstation's page is a stranger's until the host has seen it
// since its start, and opens a browser's connections), never more than the
// pool.
std::size_t stranger_connections_per_peer(std::size_t pool);

}  // namespace vellumo::server
