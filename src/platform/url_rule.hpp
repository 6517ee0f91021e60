#pragma once

// Which addresses open_external_url hands to a browser.

#include <string_view>

#include "common/result.hpp"

namespace vellumo::platform {

inline constexpr std::string_view URL_REFUSED = "Only http and https URLs are supported.";

// Byte-for-byte, case-sensitive prefix test: "http://" or "https://". Nothing
// else in the URL is looked at; the browser judges the rest.
inline Status check_openable_url(std::string_view url) {
  if (url.starts_with("http://") || url.starts_with("https://")) return {};
  return fail(std::string(URL_REFUSED));
}

}  // namespace vellumo::platform
