#pragma once

// The page's origins, shared by the desktop shell and the Private host. The
// product name, identifier and version come from config/app.conf.json alone:
// common/configured_identity.hpp, written from it at build time.

#include <array>
#include <string_view>

namespace vellumo {

// The custom scheme word under which the shell serves the page.
inline constexpr std::string_view PAGE_SCHEME = "velum";

// The origins a page served by the shell can send: the custom scheme itself
// and the two forms a web view may rewrite it to. The Private host's CORS
// rule admits exactly these (plus its own loopback origins).
inline constexpr std::array<std::string_view, 3> SHELL_ORIGINS = {
    "velum://localhost",
    "http://velum.localhost",
    "https://velum.localhost",
};

}  // namespace vellumo
