/*
 * Finds asset URLs inside records and points them at the host the asking machine used.
 * asset_key_in_url reduces a URL to its key, accepting only what is_valid_asset_key lets through,
 * and the rewrite builds a new URL from that key and the checked Host header. asset_is_present
 * takes the same path from URL to key, but ends with a look at the assets directory.
 */
#include "private_server/api/rules/asset_urls.hpp"

#include <array>
#include <optional>

#include "private_server/api/rules/asset_files.hpp"
#include "private_server/app_state.hpp"

namespace vellumo::api {

namespace {

constexpr std::string_view ASSETS_MARKER = "/assets/";
constexpr std::array<std::string_view, 4> IMAGE_URL_KEYS = {"logoUrl", "imageUrl", "companyLogoUrl",
                                                            "originalImageUrl"};

bool is_ascii_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Changes texts in place while descending through arrays and objects. A scalar ends the descent,
// so a text is rewritten only as the value of an image URL key, not as a bare array element.
void rewrite_with_host(Json& value, const std::string& host) {
  if (value.is_array()) {
    for (auto& element : value) rewrite_with_host(element, host);
    return;
  }
  if (!value.is_object()) return;
  for (auto item = value.begin(); item != value.end(); ++item) {
    if (is_image_url_key(item.key()) && item->is_string()) {
      if (auto key = asset_key_in_url(item->get_ref<const std::string&>())) {
        // The key is a view into the string being replaced, so the new text is complete before the
        // assignment.
        std::string rebuilt = "http://" + host + std::string(ASSETS_MARKER) + std::string(*key);
        *item = std::move(rebuilt);
        continue;
      }
    }
    rewrite_with_host(*item, host);
  }
}

}  // namespace

bool is_image_url_key(std::string_view key) {
  for (auto known : IMAGE_URL_KEYS) {
    if (key == known) return true;
  }
  return false;
}

std::optional<std::string_view> asset_key_in_url(std::string_view url) {
  const auto at = url.find(ASSETS_MARKER);
  if (at == std::string_view::npos) return std::nullopt;
  const auto rest = url.substr(at + ASSETS_MARKER.size());
  if (!is_valid_asset_key(rest)) return std::nullopt;
  return rest;
}

bool is_valid_asset_key(std::string_view key) {
  if (key.empty() || key.find("..") != std::string_view::npos) return false;
  for (char c : key) {
    if (!is_ascii_alnum(c) && c != '-' && c != '.') return false;  // also refuses "/" and "\"
  }
  return true;
}

std::string asset_url_host(const Headers& headers) {
  static const std::string fallback = "127.0.0.1:" + std::to_string(server::PRIVATE_HOST_PORT);
  auto host = headers.first("host");
  if (!host || host->empty()) return fallback;
  // One byte outside the set discards the whole header value, since it goes into the URL
  // unescaped.
  for (char c : *host) {
    const bool allowed = is_ascii_alnum(c) || c == '.' || c == ':' || c == '-' || c == '[' || c == ']';
    if (!allowed) return fallback;
  }
  return std::string(*host);
}

std::string asset_url(const Headers& headers, std::string_view key) {
  return "http://" + asset_url_host(headers) + std::string(ASSETS_MARKER) + std::string(key);
}

void rewrite_asset_urls(Json& value, const Headers& headers) { rewrite_with_host(value, asset_url_host(headers)); }

void rewrite_asset_urls_for_host(Json& value, const std::string& host) { rewrite_with_host(value, host); }

bool asset_is_present(const std::filesystem::path& assets_dir, const Json& record, std::string_view key_field,
                      std::string_view url_field) {
  if (!record.is_object()) return true;
  auto key = record.find(key_field);
  if (key == record.end() || !key->is_string()) return true;

  auto url = record.find(url_field);
  if (url == record.end() || !url->is_string()) return false;
  auto file_name = asset_key_in_url(url->get_ref<const std::string&>());
  return file_name && is_served_asset(assets_dir, *file_name);
}

}  // namespace vellumo::api
