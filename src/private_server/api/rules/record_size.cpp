/*
 * Measures a body, whole or by chosen texts, and answers a refusal when it is too large; none
 * means only that this check found no objection.
 */
#include "private_server/api/rules/record_size.hpp"

#include "private_server/database/store_steps.hpp"

namespace vellumo::api {

namespace {

Reply too_large() { return fail(Errc::too_large, db::RECORD_TOO_LARGE); }

}  // namespace

std::optional<Reply> refuse_oversized_record(const Json& body) {
  std::size_t size = 0;
  try {
    // Dumping throws on text that is not valid UTF-8.
    size = body.dump().size();
  } catch (const Json::exception&) {
    return std::nullopt;  // the store answers what it cannot write
  }
  if (size > db::MAX_RECORD_JSON_BYTES + RECORD_SLACK_BYTES) return too_large();
  return std::nullopt;
}

std::optional<Reply> refuse_oversized_texts(const Json& body, std::initializer_list<std::string_view> keys) {
  if (!body.is_object()) return std::nullopt;
  std::size_t size = 0;
  for (auto key : keys) {
    auto found = body.find(key);
    // Counts raw bytes without quotes or escapes, so a text never counts for more than it takes as
    // JSON.
    if (found != body.end() && found->is_string()) size += found->get_ref<const std::string&>().size();
  }
  if (size > db::MAX_RECORD_JSON_BYTES) return too_large();
  return std::nullopt;
}

}  // namespace vellumo::api
