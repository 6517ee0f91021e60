// The JSON depth scan that runs on every JSON body before it is parsed.
//
// Input: the first byte is the depth limit (0..255), the rest the body.
//
// Invariants: for every text the parser accepts, the scan says "too deep"
// exactly when the parser's own depth is over the limit (so the scan neither
// lets a deep document through to the recursive dump nor refuses a valid
// shallow one); the session's body reader reads exactly the valid shallow
// texts without a NUL byte, and what it reads dumps and reads back equal.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fuzz_check.hpp"
#include "private_server/request_rules.hpp"

namespace {

using Json = nlohmann::json;

// The parser's nesting, counted through its SAX events (no tree is built).
class DepthCounter : public nlohmann::json_sax<Json> {
 public:
  std::size_t deepest = 0;
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return open(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  bool open() {
    deepest = std::max(deepest, ++depth_);
    return true;
  }
  bool close() {
    --depth_;
    return true;
  }
  std::size_t depth_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t limit = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  const bool too_deep = vellumo::server::json_nesting_exceeds(text, limit);
  DepthCounter counter;
  const bool valid = Json::sax_parse(text, &counter);
  // The parser stops at a NUL byte, the scan does not; the reader refuses
  // such texts before either matters.
  const bool has_nul = text.find('\0') != std::string_view::npos;
  if (valid && !has_nul) FUZZ_CHECK(too_deep == (counter.deepest > limit), "the scan agrees with the parser's depth");

  // The session's reader at its own limit; what it reads dumps (the
  // recursive step the scan guards) and reads back equal.
  const auto read = vellumo::server::read_json_body(text);
  if (read) {
    FUZZ_CHECK(valid && !has_nul && counter.deepest <= vellumo::server::MAX_JSON_DEPTH,
               "only valid shallow JSON is read");
    const std::string dumped = read->dump(-1, ' ', false, Json::error_handler_t::replace);
    // The parser refuses text that is not UTF-8, so nothing was replaced.
    FUZZ_CHECK(Json::parse(dumped) == *read, "a value read dumps and reads back equal");
  } else {
    FUZZ_CHECK(read.error().message.rfind("Failed to parse the request body as JSON: ", 0) == 0, "a refusal says why");
    FUZZ_CHECK(!valid || counter.deepest > vellumo::server::MAX_JSON_DEPTH || has_nul,
               "valid shallow JSON without a NUL byte is read");
  }
  return 0;
}
