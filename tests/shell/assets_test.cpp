/*
 * Checks how a request path becomes a key of the embedded asset table and how that key's brotli
 * stream becomes the answered bytes. Tests build a small table by compressing short texts, then
 * either resolve a path to its key alone or load the asset, which also decompresses it and gives
 * its content type. Percent decoding and the content type are also tested by themselves, without a
 * table.
 */
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/assets.hpp"

using vellumo::shell::AssetEntry;
using vellumo::shell::AssetTable;

namespace {

std::vector<std::uint8_t> compress(const std::string& text) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  // Goes in as the buffer's capacity and comes back as the number of bytes written, so the resize
  // below cuts the unused tail off the stream.
  std::size_t size = out.size();
  // EXPECT, as gtest's ASSERT macros return without a value and do not compile in a function that
  // returns one.
  EXPECT_TRUE(BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                                    reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data()));
  out.resize(size);
  return out;
}

// A small table with the shapes the lookup must handle: a page under a
// directory, a page by name, and two keys sharing one stream.
struct Fixture {
  std::vector<std::uint8_t> index = compress("<!doctype html><title>index</title>");
  std::vector<std::uint8_t> docs = compress("docs index");
  std::vector<std::uint8_t> about = compress("about page");
  std::vector<std::uint8_t> logo = compress("PNG bytes");
  std::vector<std::uint8_t> spaced = compress("spaced");
  // Members are initialized in the order they are declared: the streams must stay above this list,
  // and the list above the table built from it.
  std::vector<AssetEntry> entries{
      {"/about.html", about},     {"/brand/a b.png", spaced}, {"/brand/logo-a.png", logo},
      {"/brand/logo-b.png", logo}, {"/docs/index.html", docs},  {"/index.html", index},
  };
  AssetTable table{entries};
};

std::string text_of(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

// A missing file with an extension, such as /nothing.js, gets the index page just as a page route
// does, not an error.
TEST(AssetLookup, EmptyRootAndUnknownPathsAnswerTheIndexPage) {
  Fixture f;
  for (const char* path : {"", "/", "/settings", "/settings/", "/cheque-jobs/42", "/nothing.js"}) {
    auto key = vellumo::shell::resolve_asset_key(f.table, path);
    ASSERT_TRUE(key) << path;
    EXPECT_EQ(*key, "/index.html") << path;
  }
}

// For example, /docs/ loses its trailing slash, matches neither /docs nor /docs.html, and ends at
// /docs/index.html. A path without its leading slash finds the same key as one with it.
TEST(AssetLookup, TriesTheHtmlNameAndTheDirectoryIndexBeforeTheIndexPage) {
  Fixture f;
  struct Case {
    const char* path;
    const char* key;
  } cases[] = {
      {"/about", "/about.html"},
      {"/about/", "/about.html"},
      {"/about.html", "/about.html"},
      {"/docs", "/docs/index.html"},
      {"/docs/", "/docs/index.html"},
      {"/brand/logo-a.png", "/brand/logo-a.png"},
      {"/brand/logo-a.png/", "/brand/logo-a.png"},
      {"about", "/about.html"},
  };
  for (const Case& c : cases) {
    auto key = vellumo::shell::resolve_asset_key(f.table, c.path);
    ASSERT_TRUE(key) << c.path;
    EXPECT_EQ(*key, c.key) << c.path;
  }
}

// The results are dereferenced unchecked, which relies on the fixture's index page: a path that
// matches nothing still has a key to answer.
TEST(AssetLookup, PercentEncodedPathsAreDecodedBeforeTheLookup) {
  Fixture f;
  EXPECT_EQ(*vellumo::shell::resolve_asset_key(f.table, "/brand/a%20b.png"), "/brand/a b.png");
  EXPECT_EQ(*vellumo::shell::resolve_asset_key(f.table, "/%61bout"), "/about.html");
  EXPECT_EQ(*vellumo::shell::resolve_asset_key(f.table, "/brand/logo%2Da.png"), "/brand/logo-a.png");
  // A malformed escape is kept literally and so names no file.
  EXPECT_EQ(*vellumo::shell::resolve_asset_key(f.table, "/brand/a%2"), "/index.html");
}

// In "%zz%4" the first escape has no hex digits and the second only one, so both stay as written.
// Decoding goes byte by byte: %C3%A9 becomes the two UTF-8 bytes of one character.
TEST(AssetLookup, PercentDecodingKeepsMalformedEscapes) {
  EXPECT_EQ(vellumo::shell::percent_decode("a%20b"), "a b");
  EXPECT_EQ(vellumo::shell::percent_decode("%zz%4"), "%zz%4");
  EXPECT_EQ(vellumo::shell::percent_decode("%"), "%");
  EXPECT_EQ(vellumo::shell::percent_decode("%C3%A9"), "\xC3\xA9");
}

// The path /about has no extension, so text/html can only come from the key it resolved to,
// /about.html.
TEST(AssetLookup, AnsweredBytesAreTheDecompressedFileWithItsContentType) {
  Fixture f;
  auto about = vellumo::shell::load_asset(f.table, "/about");
  ASSERT_TRUE(about) << about.error();
  EXPECT_EQ(text_of(about->bytes), "about page");
  EXPECT_EQ(about->content_type, "text/html");
  auto a = vellumo::shell::load_asset(f.table, "/brand/logo-a.png");
  auto b = vellumo::shell::load_asset(f.table, "/brand/logo-b.png");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->bytes, b->bytes);
  EXPECT_EQ(a->content_type, "image/png");
}

// With no index page to fall back on, an unknown path becomes an error that carries a message.
TEST(AssetLookup, ATableWithoutAnIndexPageFailsInsteadOfAnsweringNothing) {
  std::vector<std::uint8_t> bytes = compress("x");
  std::vector<AssetEntry> entries{{"/a.js", bytes}};
  AssetTable table{entries};
  auto asset = vellumo::shell::load_asset(table, "/missing");
  ASSERT_FALSE(asset);
  EXPECT_EQ(asset.error().message, "The application has no index page.");
}

TEST(AssetLookup, ACorruptStreamIsAnErrorNotGarbage) {
  std::vector<std::uint8_t> bytes{0xff, 0xff, 0xff, 0xff};
  std::vector<AssetEntry> entries{{"/index.html", bytes}};
  // The path resolves, so the failure comes from decompression. The temporary table is gone after
  // this statement, while the streams and entries it was built from live on.
  auto asset = vellumo::shell::load_asset(AssetTable{entries}, "/");
  ASSERT_FALSE(asset);
  EXPECT_NE(asset.error().message.find("brotli"), std::string::npos);
}

// The type depends on the key alone, and an extension without a known type, here .bin, falls back
// to application/octet-stream.
TEST(AssetLookup, ContentTypesFollowTheFileKind) {
  struct Case {
    const char* key;
    const char* type;
  } cases[] = {
      {"/index.html", "text/html"},
      {"/assets/index-AbC.js", "text/javascript"},
      {"/assets/index-AbC.css", "text/css"},
      {"/assets/space-grotesk-latin-wght-normal-X.woff2", "font/woff2"},
      {"/favicon.ico", "image/x-icon"},
      {"/brand/tq-logo-b.png", "image/png"},
      {"/data.bin", "application/octet-stream"},
  };
  for (const Case& c : cases) EXPECT_EQ(vellumo::shell::content_type_for(c.key), c.type) << c.key;
}
