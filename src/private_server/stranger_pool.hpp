#pragma once

// The places that LAN connections from strangers share: addresses (peer keys,
// api/rules/peer_key.hpp) that no paired workstation has used since the host
// started. A stranger can only pair, ask /health and load asset files, so a
// handful of places serves every genuine one, while a peer holding many
// addresses would otherwise fill the whole LAN cap with slow requests and
// lock the office's workstations out. The listener keeps the pool on its
// strand (server_core.hpp); it is not thread-safe.
//
// Promises, whatever the strangers do:
// - the pool never holds more than `places` connections, and no address
//   more than `per_peer` of them;
// - an address that holds none gets a place at once: when the pool is full
//   it takes the oldest connection of the address holding the most (that
//   connection is closed). So a new workstation's pairing request gets in
//   at once however many addresses a flood uses; and since the oldest goes
//   first, a short request is done long before its turn comes, unless the
//   flood holds as many addresses as the pool has places and turns them
//   all over within that request's time;
// - an address holding some takes a place from the one holding the most
//   only while it holds at least two fewer, so the shares settle instead of
//   changing hands on every connection.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include <boost/asio/ip/address.hpp>

namespace vellumo::server {

class StrangerPool {
 public:
  using Address = boost::asio::ip::address;

  StrangerPool(std::size_t places, std::size_t per_peer) : places_(places), per_peer_(per_peer) {}

  enum class Verdict {
    admitted,
    peer_full,  // the address holds per_peer places
    pool_full,  // full, and the address holds too many to take one
  };
  struct Admission {
    Verdict verdict;
    // The connection whose place was taken; it has left the pool.
    std::optional<std::uint64_t> displaced = std::nullopt;
  };

  // Connection `id` (new, and larger than every id before it: the oldest
  // connection has the smallest) from `peer` asks for a place.
  Admission admit(const Address& peer, std::uint64_t id);

  // The connection leaves the pool: it ended, or its address turned out to
  // be a paired workstation's. Nothing happens when it is not in the pool.
  void leave(const Address& peer, std::uint64_t id);

  std::size_t size() const { return size_; }
  std::size_t held_by(const Address& peer) const;

 private:
  void add(const Address& peer, std::uint64_t id);

  std::size_t places_;
  std::size_t per_peer_;
  std::size_t size_ = 0;
  // Each address's connections, oldest first; an address leaves with its
  // last one.
  std::map<Address, std::set<std::uint64_t>> held_;
  // (places held, address) for every address in held_: the last is the
  // address holding the most.
  std::set<std::pair<std::size_t, Address>> by_count_;
};

}  // namespace vellumo::server
