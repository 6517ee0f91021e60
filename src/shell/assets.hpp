#pragma once

// The embedded asset table: the page's built files, each a brotli stream
// compiled into the executable, looked up by path. Pure: no GTK here, so the
// lookup is tested without a window.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace vellumo::shell {

struct AssetEntry {
  std::string_view key;  // "/index.html", "/assets/index-….js"
  std::span<const std::uint8_t> stream;  // brotli; identical files share one
};

// Entries sorted by key, so the lookup is a binary search by exact key.
struct AssetTable {
  std::span<const AssetEntry> entries;
  const AssetEntry* find(std::string_view key) const;
};

struct Asset {
  std::string key;
  std::string_view content_type;
  std::vector<std::uint8_t> bytes;
};

// "%41" → "A"; a '%' not followed by two hex digits stays as it is.
std::string percent_decode(std::string_view text);

// The key that answers a request path: the decoded path without one trailing
// "/" ("" stands for "/index.html"), else the path + ".html", the path +
// "/index.html", and finally "/index.html" itself. Empty only when the table
// has not even an index page.
std::optional<std::string_view> resolve_asset_key(const AssetTable& table, std::string_view request_path);

std::string_view content_type_for(std::string_view key);

Result<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> stream);

// Finds and decompresses the file for a request path. Nothing keeps the
// decompressed bytes: each request decompresses its stream again.
Result<Asset> load_asset(const AssetTable& table, std::string_view request_path);

}  // namespace vellumo::shell
