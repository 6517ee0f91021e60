#pragma once

// The guard the router runs for each route's declared Access (router.hpp).
// Route bodies never call it: a route that is in the table is guarded as its
// line there says, and only there.

#include <string_view>

#include "common/result.hpp"
#include "private_server/api/rules/route_types.hpp"
#include "private_server/router.hpp"

namespace vellumo::server {

// The asking device's record, which the body reads as RouteContext::device
// (null for open and host_machine routes), or the Error to answer:
// - workstation: require_workstation (api/require_workstation.hpp);
// - host_device: require_host_device (the same file);
// - host_machine: 403 "The catalog import is accepted only on the machine
//   that runs the Private host." (no code) unless the socket peer is a
//   loopback address, the Origin, when present, is one of the application's
//   (request_rules.hpp), and the Host header is a loopback name.
Result<api::Json> admit(Access access, const api::RouteContext& context);

// Host headers of a request made on this machine: a 127.0.0.0/8 literal,
// [::1] or localhost (any case), each with an optional port.
bool is_loopback_host_header(std::string_view host);

}  // namespace vellumo::server
