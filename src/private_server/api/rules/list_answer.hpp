#pragma once

// The answer of a paged list (cheque jobs, general cheques) written straight
// from the page's stored texts (stored_record_text.hpp): the bytes the
// server would send for the same answer built as a JSON value, without
// parsing and encoding the records again.

#include <string>
#include <string_view>
#include <vector>

#include "private_server/api/rules/route_types.hpp"

namespace vellumo::api {

// encode_answer of the object holding `rest`'s members and, under
// `list_key` (which `rest` must not hold), the array of the page's records
// parsed from `records` with their image URLs pointed at the asker
// (rewrite_asset_urls): keys in byte order as the encoder writes them. A
// record text that is no JSON fails the answer with the store's parse
// message.
Result<std::string> list_answer_text(const Json& rest, std::string_view list_key,
                                     const std::vector<std::string>& records, const Headers& headers);

// That answer as the route's reply (200, application/json), or its failure.
Reply list_answer(const Json& rest, std::string_view list_key, const std::vector<std::string>& records,
                  const Headers& headers);

}  // namespace vellumo::api
