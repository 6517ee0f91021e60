#pragma once

// Uploaded images live in the host's assets directory under their asset key
// (a UUID, a dot, the extension). Records carry URLs to them; because each
// workstation reaches the host by its own address, URLs are rebuilt for the
// asking machine whenever records are answered.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "private_server/api/rules/route_types.hpp"

namespace vellumo::api {

// Keys the host serves from its assets directory are used as file names, so
// only ASCII letters, digits, "-" and "." pass, and never "..".
bool is_valid_asset_key(std::string_view key);

// The host part of asset URLs: the first Host header when it is non-empty and
// made only of ASCII letters, digits and ".:-[]" (a name, an IPv4 address or
// a bracketed IPv6 address, with an optional port); otherwise 127.0.0.1:3584.
std::string asset_url_host(const Headers& headers);

// "http://{host}/assets/{key}". The key is inserted as given: callers pass keys
// they made or that passed is_valid_asset_key.
std::string asset_url(const Headers& headers, std::string_view key);

// logoUrl, imageUrl, companyLogoUrl, originalImageUrl: the keys whose texts
// are asset URLs.
bool is_image_url_key(std::string_view key);

// What follows the first "/assets/" of a URL, when that is a valid key.
std::optional<std::string_view> asset_key_in_url(std::string_view url);

// Walks the whole value and points every logoUrl, imageUrl, companyLogoUrl and
// originalImageUrl text whose part after the first "/assets/" is a valid asset
// key at this host, as the asking machine reaches it. Only the answer changes;
// the stored record does not.
void rewrite_asset_urls(Json& value, const Headers& headers);
// The same for a host that asset_url_host gave (a list rewrites each of its
// records for one request).
void rewrite_asset_urls_for_host(Json& value, const std::string& host);

// Whether the record's uploaded image exists: true when the record names no
// asset (its key field is not a text); otherwise the URL field must hold
// "/assets/" followed by a valid key naming a file the /assets/ route serves
// (is_served_asset). Any file-system error reads as absent.
bool asset_is_present(const std::filesystem::path& assets_dir, const Json& record, std::string_view key_field,
                      std::string_view url_field);

}  // namespace vellumo::api
