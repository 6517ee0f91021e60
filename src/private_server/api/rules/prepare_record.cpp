/*
 * Fills in a record's id, times and source on its own copy of the body, or refuses a non-object
 * before touching it.
 */
#include "private_server/api/rules/prepare_record.hpp"

#include <string>

#include "private_server/api/rules/text_rules.hpp"
#include "private_server/api/rules/timestamps.hpp"
#include "private_server/api/rules/uuid.hpp"

namespace vellumo::api {

Result<Json> prepare_record(Json body, std::string_view id_key, std::optional<std::string_view> source) {
  const std::string now = now_timestamp();
  if (!body.is_object()) return fail(Errc::bad_input, "A JSON object is required.");

  auto id = body.find(id_key);
  // The type test must precede get_ref, which throws on a non-string; an id of 7 is thus replaced.
  const bool keep_id = id != body.end() && id->is_string() && !is_blank(id->get_ref<const std::string&>());
  if (!keep_id) body[std::string(id_key)] = new_uuid_v4();

  if (!body.contains("createdAt")) body["createdAt"] = now;
  body["updatedAt"] = now;
  if (source) body["source"] = std::string(*source);
  return body;
}

}  // namespace vellumo::api
