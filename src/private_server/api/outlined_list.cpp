#include "private_server/api/outlined_list.hpp"

#include <utility>

#include "private_server/database/payload_lists.hpp"
#include "private_server/database/store_steps.hpp"

namespace vellumo::api {

namespace {

// Where an outline's record sits in the store's order. No record key starts
// with "#" in an outline: outlines hold only the keys their shape names.
constexpr const char* ROW = "#row";

}  // namespace

ApiResult<OutlinedList> read_outlined(db::PrivateDatabase& database, std::string_view type,
                                      const OutlineShape& shape) {
  auto texts = db::list_resource_texts(database, type);
  if (!texts) return error_response(500, texts.error());
  OutlinedList list{std::move(*texts), {}};
  list.outlines.reserve(list.texts.size());
  for (std::size_t row = 0; row < list.texts.size(); ++row) {
    auto outline = outline_record(list.texts[row], shape);
    if (!outline) {
      // The store's own reader gives the message list_resources would.
      auto parsed = db::parse_json(list.texts[row]);
      if (!parsed) return error_response(500, parsed.error());
      outline = outline_of(*parsed, shape);
    }
    (*outline)[ROW] = row;
    list.outlines.push_back(std::move(*outline));
  }
  return list;
}

ApiResult<std::vector<Json>> parse_outlined(const OutlinedList& list, const std::vector<Json>& outlines) {
  std::vector<Json> records;
  records.reserve(outlines.size());
  for (const Json& outline : outlines) {
    auto parsed = db::parse_json(list.texts.at(outline.at(ROW).get<std::size_t>()));
    if (!parsed) return error_response(500, parsed.error());
    records.push_back(std::move(*parsed));
  }
  return records;
}

}  // namespace vellumo::api
