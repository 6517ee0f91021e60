// A list copies stored record texts into its answer instead of parsing and
// encoding them again. The model is the way it was done before: parse the
// text, point the image URLs at the asker, encode. Every text, spliced or
// not, must come out byte for byte as the model gives it.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "private_server/api/rules/asset_urls.hpp"
#include "private_server/api/rules/stored_record_text.hpp"
#include "private_server/database/store_steps.hpp"

namespace vellumo::api {
namespace {

constexpr const char* HOST = "192.168.1.20:3584";
constexpr const char* KEY = "0f8c2b1e-3a4d-4c5e-9f60-718293a4b5c6.png";

// The answer as a parse and an encode give it; none when the text is no JSON.
std::optional<std::string> model(const std::string& text) {
  auto parsed = db::parse_json(text);
  if (!parsed) return std::nullopt;
  rewrite_asset_urls_for_host(*parsed, HOST);
  return encode_answer(*parsed);
}

std::string appended(const std::string& text) {
  std::string out = "[";
  auto done = append_stored_record(out, text, HOST);
  EXPECT_TRUE(done) << text;
  return out.substr(1);
}

// Records as the store writes them, in the shapes that matter to the copy.
std::vector<Json> stored_values() {
  const std::string url = std::string("http://127.0.0.1:3584/assets/") + KEY;
  Json deep = Json::object();
  for (int i = 0; i < 60; ++i) deep = Json{{"level", i}, {"inner", deep}, {"list", Json::array({deep.size(), i})}};
  return {
      // Unicode as it is: Arabic, a four-byte emoji, a combining accent, U+2028, U+FFFF, DEL.
      {{"payee", "مؤسسة الخليج للتجارة"}, {"memo", "paid 😀 e\u0301 \u2028 \uffff \x7f"}, {"id", "u1"}},
      // Every escape the writer makes, in keys' values and in nested texts.
      {{"memo", "a \"quote\", a \\ backslash, \b\f\n\r\t and \x01\x1f\x0b"},
       {"nested", {{"deeper", Json::array({std::string("\0 nul", 5), "slash / stays"})}}}},
      // Numbers at the edges of every form the parser reads.
      {{"i64", std::numeric_limits<std::int64_t>::min()},
       {"u64", std::numeric_limits<std::uint64_t>::max()},
       {"u", 9007199254740993ull},
       {"zero", 0},
       {"minus", -1},
       {"floats",
        Json::array({0.1, 0.5, 1.0, -0.0, 0.0, 1e21, 1e-7, 1e300, 5e-324, 1.7976931348623157e308, 203.2, 88.9,
                     123456789.123, -2.5e-10, 1e15, 1e16, 12345678901234567890.0})}},
      // Keys that sort as unsigned bytes: capitals, then lower case, then UTF-8.
      {{"Zeta", 1}, {"alpha", 2}, {"\xC3\xA9t\xC3\xA9", 3}, {"", 4}, {"z", Json::object()}, {"y", Json::array()}},
      // Image URLs at every depth, in arrays, under objects, and ones that stay.
      {{"logoUrl", url},
       {"bank", {{"logoUrl", url}, {"name", "Bank"}}},
       {"template", {{"imageUrl", url}, {"originalImageUrl", "https://cdn.example/assets/" + std::string(KEY)}}},
       {"account", {{"companyLogoUrl", "/assets/" + std::string(KEY)}}},
       {"list", Json::array({{{"logoUrl", url}}, {{"imageUrl", "no asset here"}}})},
       {"kept", {{"logoUrl", "http://x/assets/../etc/passwd"},
                 {"imageUrl", "http://x/assets/a/assets/" + std::string(KEY)},
                 {"originalImageUrl", "http://x/assets/"},
                 {"companyLogoUrl", "http://x/assets/ok.png?v=1"}}},
       {"imageUrl", {{"logoUrl", url}}},  // an image key holding an object: walked into
       {"logoKey", KEY},
       {"caption", "logoUrl\":\"http://x/assets/" + std::string(KEY)}},
      // Keys with escapes, one ending like an image key, sorted as they read.
      {{"a\"logoUrl", url}, {"a\tb", 1}, {"a\x01", 2}, {"a\\", 3}, {"a", 4}},
      deep,
      Json::array({1, "two", nullptr, true, false}),
      "a bare text",
      nullptr,
  };
}

TEST(StoredRecordText, texts_the_store_wrote_are_copied_as_a_parse_and_an_encode_give_them) {
  for (const Json& value : stored_values()) {
    auto text = db::serialize_json(value);
    ASSERT_TRUE(text) << text.error();
    std::string out = "kept:";
    ASSERT_TRUE(splice_stored_record(out, *text, HOST)) << *text;
    EXPECT_EQ(out, "kept:" + *model(*text)) << *text;
  }
}

TEST(StoredRecordText, texts_the_writer_would_write_otherwise_are_parsed_and_encoded) {
  const std::string url = std::string("http://127.0.0.1:3584/assets/") + KEY;
  const std::vector<std::string> texts = {
      "{\"a\": 1}",                                       // a space
      "{\"b\":1,\"a\":2}",                                // keys out of order
      "{\"a\":1,\"a\":2}",                                // a key twice: the last one wins
      "{\"n\":1.50}",                                     // not the shortest form
      "{\"n\":1E5}", "{\"n\":1e5}", "{\"n\":1e21}",       // exponents the writer writes otherwise
      "{\"n\":-0}",                                       // read as 0
      "{\"n\":18446744073709551616}",                     // whole numbers read as doubles
      "{\"n\":-9223372036854775809}",
      "{\"n\":1e-400}",                                   // read as 0.0
      "{\"t\":\"\\/\"}",                                  // an escape the writer never makes
      "{\"t\":\"\\u0041\"}", "{\"t\":\"\\u001F\"}", "{\"t\":\"\\u000a\"}", "{\"t\":\"\\u00e9\"}",
      "{\"t\":\"\\ud83d\\ude00\"}",
      "{\"l\\u006fgoUrl\":\"" + url + "\"}",              // an escaped key that reads as an image key
      "{\"logoUrl\":\"" + url + "\" }",
      "\xEF\xBB\xBF{}",                                   // a byte-order mark
      " {}", "{} ", "[1 ,2]",
  };
  for (const std::string& text : texts) {
    std::string out = "kept:";
    EXPECT_FALSE(splice_stored_record(out, text, HOST)) << text;
    EXPECT_EQ(out, "kept:") << text;
    auto expected = model(text);
    ASSERT_TRUE(expected) << text;
    EXPECT_EQ(appended(text), *expected) << text;
  }
}

TEST(StoredRecordText, a_text_that_is_no_json_fails_with_the_stores_parse_message_and_leaves_the_answer_alone) {
  for (const std::string text : {"{\"id\":", "", "{\"a\":}", "{\"t\":\"\xC3\x28\"}", "{\"t\":\"\xED\xA0\x80\"}",
                                 "{\"t\":\"tab\there\"}", "[1,]", "nul", "{\"a\":1}x", "01",
                                 "{\"n\":1e400}"}) {
    std::string out = "kept:";
    auto done = append_stored_record(out, text, HOST);
    ASSERT_FALSE(done) << text;
    EXPECT_EQ(done.error().message, db::parse_json(text).error().message) << text;
    EXPECT_EQ(out, "kept:") << text;
  }
}

// A random value of every JSON kind, texts drawn from bytes that need
// escapes, multi-byte characters and the image keys.
Json random_value(std::mt19937& random, int depth) {
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  static const std::vector<std::string> pieces = {
      "a", "Z", "\"", "\\", "\n", "\x01", "\x1f", "\x7f", "é", "€", "😀", "/assets/", KEY, "http://h", " ", "0"};
  static const std::vector<std::string> keys = {"logoUrl", "imageUrl", "companyLogoUrl", "originalImageUrl",
                                                "id", "Id", "", "é", "a b", "x\"y"};
  const auto text = [&] {
    std::string s;
    for (int i = pick(6); i > 0; --i) s += pieces[pick(static_cast<int>(pieces.size()))];
    return s;
  };
  switch (depth > 4 ? pick(5) : pick(7)) {
    case 0: return nullptr;
    case 1: return pick(2) == 0;
    case 2: {
      const std::int64_t magnitude = static_cast<std::int64_t>(random()) << pick(31);
      return pick(2) ? Json(magnitude) : Json(-magnitude);
    }
    case 3: {
      std::uniform_real_distribution<double> any(-1e6, 1e6);
      const double scale[] = {1, 1e-300, 1e300, 1e-7, 1e21, 0.001};
      return any(random) * scale[pick(6)];
    }
    case 4: return text();
    case 5: {
      Json object = Json::object();
      for (int i = pick(5); i > 0; --i) {
        const std::string key = keys[pick(static_cast<int>(keys.size()))];
        // Image keys often hold URLs that the rewrite takes.
        object[key] = pick(2) ? Json("http://old/assets/" + std::string(KEY)) : random_value(random, depth + 1);
      }
      return object;
    }
    default: {
      Json array = Json::array();
      for (int i = pick(5); i > 0; --i) array.push_back(random_value(random, depth + 1));
      return array;
    }
  }
}

TEST(StoredRecordText, random_values_are_copied_and_no_changed_text_is_copied_unless_a_parse_gives_it_back) {
  std::mt19937 random(20261217);  // fixed: a failure replays
  const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  const std::string noise = "{}[]\":,\\ .-+eE019uafnt\x01\x7f\xC3\xA9";
  int copied_after_change = 0;
  for (int round = 0; round < 3000; ++round) {
    const std::string text = *db::serialize_json(random_value(random, 0));
    std::string out;
    ASSERT_TRUE(splice_stored_record(out, text, HOST)) << text;
    ASSERT_EQ(out, *model(text)) << text;
    // The same text with a few bytes changed, inserted or removed.
    for (int change = 0; change < 8; ++change) {
      std::string changed = text;
      for (std::size_t edits = 1 + pick(2); edits > 0; --edits) {
        const std::size_t at = pick(changed.size() + 1);
        const char c = noise[pick(noise.size())];
        switch (pick(3)) {
          case 0: if (at < changed.size()) changed[at] = c; break;
          case 1: changed.insert(changed.begin() + static_cast<std::ptrdiff_t>(at), c); break;
          default: if (at < changed.size()) changed.erase(at, 1); break;
        }
      }
      std::string spliced;
      if (!splice_stored_record(spliced, changed, HOST)) continue;
      ++copied_after_change;
      auto expected = model(changed);
      ASSERT_TRUE(expected) << "copied a text that is no JSON: " << changed;
      ASSERT_EQ(spliced, *expected) << changed;
    }
  }
  EXPECT_GT(copied_after_change, 1000) << "the changes should often leave a text the writer writes";
}

}  // namespace
}  // namespace vellumo::api
