/*
 * Maps a peer's address to its counting key; the mapped-IPv4 test precedes the masking, which
 * would wipe out the embedded IPv4 address.
 */
#include "private_server/api/rules/peer_key.hpp"

namespace vellumo::api {

boost::asio::ip::address peer_key(const boost::asio::ip::address& peer) {
  if (peer.is_v4()) return peer;
  const auto v6 = peer.to_v6();
  if (v6.is_v4_mapped()) return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, v6);
  auto bytes = v6.to_bytes();
  for (std::size_t i = 8; i < bytes.size(); ++i) bytes[i] = 0;
  return boost::asio::ip::address_v6(bytes);
}

}  // namespace vellumo::api
