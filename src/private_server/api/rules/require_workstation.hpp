#pragma once

// The device guards, which the router runs for the routes that declare them
// (router.hpp, Access): require_workstation admits a request only from the
// host's own device or from a paired workstation that was not removed;
// require_host_device only from the host's own device. The admitted device's
// record reaches the route body as RouteContext::device.
//
// The device id is the first `x-device-id` value byte for byte; an absent
// header, or one holding any byte outside visible ASCII and tab, reads as "".
//
// The host's own device id admits the host's own record (verifier included)
// only over loopback: a LAN peer that learns that id is looked up as a
// workstation like any other, so it never receives the host's verifier.

#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/ip/address.hpp>

#include "private_server/api/rules/route_types.hpp"
#include "private_server/database/private_database.hpp"

namespace vellumo::api {

// The guard's answer: the asking device's record, or the Error to answer
// unchanged. For the host's own device the record is the host's account
// record as stored; for a workstation it is its stored record with the
// host's current `safetyPasswordRequired` (removed when the host has none).
using GuardResult = Result<Json>;

// 127.0.0.0/8, ::1, and IPv4-mapped 127.0.0.0/8.
bool is_loopback_peer(const boost::asio::ip::address& peer);

// Whether the host account names `device_id` as its own device (compared in
// constant time). Counts as the host only from a loopback peer.
bool is_host_device(const std::optional<Json>& account, std::string_view device_id);

std::string device_id_from(const Headers& headers);

// 403 registration_invalid when not paired or removed; 500 with the storage
// error's text when a read fails.
GuardResult require_workstation(db::PrivateDatabase& database, const Headers& headers, bool peer_is_loopback);

// The same with the request's own database, headers and peer.
GuardResult require_workstation(const RouteContext& context);

// The host's own account record for the host's own device over loopback;
// anyone else gets require_workstation's refusal, and a paired workstation,
// which must never reach what admits others, the not-paired 403.
GuardResult require_host_device(const RouteContext& context);

}  // namespace vellumo::api
