/*
 * Answers a request path with the decompressed bytes of an embedded file. load_asset resolves the
 * path to a key of the table, looks the entry up by that key and decompresses its whole stream.
 * The resolved key is a view into the table's own data, and load_asset copies it into the Asset it
 * returns.
 */
#include "shell/assets.hpp"

#include <algorithm>

#include <brotli/decode.h>

#include "common/percent_decode.hpp"

namespace vellumo::shell {

const AssetEntry* AssetTable::find(std::string_view key) const {
  auto it = std::lower_bound(entries.begin(), entries.end(), key,
                             [](const AssetEntry& e, std::string_view k) { return e.key < k; });
  // lower_bound stops at the first key not less than the one sought, which may be a different,
  // larger key, hence the second test.
  if (it == entries.end() || it->key != key) return nullptr;
  return &*it;
}

std::string percent_decode(std::string_view text) { return vellumo::percent_decode(text, false); }

std::optional<std::string_view> resolve_asset_key(const AssetTable& table, std::string_view request_path) {
  std::string path = percent_decode(request_path);
  // Decoding comes first, so a trailing "%2F" is dropped like a plain slash. "/docs/" becomes
  // "/docs", and "/" becomes empty and then "/index.html".
  if (!path.empty() && path.back() == '/') path.pop_back();
  if (path.empty()) path = "/index.html";
  if (path.front() != '/') path.insert(path.begin(), '/');

  // "/docs" tries "/docs", "/docs.html", "/docs/index.html" and then "/index.html", so a path that
  // matches nothing gets the index page, not an error.
  for (const std::string& candidate : {path, path + ".html", path + "/index.html", std::string("/index.html")}) {
    // Returns the entry's key, not the candidate, whose string is gone once the function returns.
    if (const AssetEntry* entry = table.find(candidate)) return entry->key;
  }
  return std::nullopt;
}

std::string_view content_type_for(std::string_view key) {
  struct Kind {
    std::string_view extension;
    std::string_view type;
  };
  static constexpr Kind kinds[] = {
      {".html", "text/html"},         {".js", "text/javascript"},   {".mjs", "text/javascript"},
      {".css", "text/css"},           {".woff2", "font/woff2"},     {".woff", "font/woff"},
      {".ico", "image/x-icon"},       {".png", "image/png"},        {".svg", "image/svg+xml"},
      {".json", "application/json"},  {".webp", "image/webp"},      {".jpg", "image/jpeg"},
      {".txt", "text/plain"},
  };
  for (const Kind& kind : kinds) {
    // The comparison is case-sensitive: "/a.PNG" matches nothing here and gets the fallback type.
    if (key.ends_with(kind.extension)) return kind.type;
  }
  return "application/octet-stream";
}

Result<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> stream) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (state == nullptr) return fail("Unable to create a brotli decoder.");
  std::vector<std::uint8_t> out;
  std::uint8_t chunk[64 * 1024];
  const std::uint8_t* next_in = stream.data();
  std::size_t available_in = stream.size();
  BrotliDecoderResult result;
  do {
    std::uint8_t* next_out = chunk;
    std::size_t available_out = sizeof chunk;
    result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, &next_out, nullptr);
    // The decoder has moved next_out past what it wrote, so chunk up to next_out is exactly this
    // round's output, however short.
    out.insert(out.end(), chunk, next_out);
  } while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
  // All the input was given at once, so a decoder that still wants more has a truncated stream,
  // and that counts as an error too. The code is read here because it lives in the state destroyed
  // below.
  std::string error = result == BROTLI_DECODER_RESULT_SUCCESS
                          ? std::string()
                          : std::string("Embedded asset is not a valid brotli stream: ") +
                                BrotliDecoderErrorString(BrotliDecoderGetErrorCode(state));
  BrotliDecoderDestroyInstance(state);
  if (!error.empty()) return fail(error);
  return out;
}

Result<Asset> load_asset(const AssetTable& table, std::string_view request_path) {
  auto key = resolve_asset_key(table, request_path);
  if (!key) return fail("The application has no index page.");
  auto bytes = brotli_decompress(table.find(*key)->stream);
  if (!bytes) return fail(bytes.error());
  return Asset{std::string(*key), content_type_for(*key), std::move(*bytes)};
}

}  // namespace vellumo::shell
