#pragma once

// Identity shared by the desktop shell and the Private host.

#include <array>
#include <string_view>

namespace vellumo {

inline constexpr std::string_view PRODUCT_NAME = "VELLUMO";
inline constexpr std::string_view APP_IDENTIFIER = "com.vellumo.desktop";
inline constexpr std::string_view APP_VERSION = "2.56.1";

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
