#pragma once

// The key under which the host counts a peer: its connections' share of the
// LAN cap and its wrong pairing codes. An IPv4 peer is its address (an
// IPv4-mapped IPv6 address counts as that IPv4 address); an IPv6 peer is its
// /64 network, because one machine is normally handed a whole /64 and can
// draw new addresses from it at will.

#include <boost/asio/ip/address.hpp>

namespace vellumo::api {

boost::asio::ip::address peer_key(const boost::asio::ip::address& peer);

}  // namespace vellumo::api
