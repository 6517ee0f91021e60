#pragma once

// A stored record as a list's answer carries it: the value its text parses
// to, image URLs pointed at the asking machine (rewrite_asset_urls), written
// by the answer's encoder. The store writes every record with that same
// encoder (serialize_json), so for its own texts the answer is the text
// itself with a few URLs replaced: copied in microseconds, where parsing and
// encoding again took most of a page's time (about 14 ms of CPU for 50 cheque
// jobs). A text the encoder would write differently (rows written by an
// older program or edited around the store: spaces, other key orders,
// "1.50", \u escapes of plain letters) is parsed and encoded as before, so
// every answer stays byte for byte the one a parse and an encode give.

#include <string>
#include <string_view>

#include "common/result.hpp"
#include "private_server/api/rules/route_types.hpp"

namespace vellumo::api {

// Appends dump(rewrite(parse(text))) to `out` when `text` is exactly what
// encode_answer writes for the value it parses to, and answers true; otherwise
// answers false and leaves `out` as it was. `host` as asset_url_host gives it.
bool splice_stored_record(std::string& out, std::string_view text, std::string_view host);

// Appends the record's answer form: spliced when it can be, otherwise parsed
// (a text that is no JSON fails with the store's parse message), its image
// URLs rewritten and encoded.
Status append_stored_record(std::string& out, const std::string& text, const std::string& host);

}  // namespace vellumo::api
