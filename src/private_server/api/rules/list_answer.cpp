/*
 * Writes a list answer by hand around records that are already text. The members of `rest` are
 * encoded one by one, the record array is slipped in where its key sorts, and the finished text is
 * wrapped as a raw reply.
 */
#include "private_server/api/rules/list_answer.hpp"

#include <utility>

#include "private_server/api/rules/asset_urls.hpp"
#include "private_server/api/rules/stored_record_text.hpp"

namespace vellumo::api {

namespace {

// The one content type the server gives a JSON answer.
constexpr const char* JSON_TYPE = "application/json";

}  // namespace

Result<std::string> list_answer_text(const Json& rest, std::string_view list_key,
                                     const std::vector<std::string>& records, const Headers& headers) {
  const std::string host = asset_url_host(headers);
  // Only a reservation: each record counts with one byte for its comma, and the string still grows
  // if more is needed.
  std::size_t size = 64;
  for (const std::string& text : records) size += text.size() + 1;
  std::string out;
  out.reserve(size);
  out += '{';
  bool first = true;
  const auto member = [&](std::string_view key) {
    if (!first) out += ',';
    first = false;
    out += encode_answer(Json(key));
    out += ':';
  };
  const auto list = [&]() -> Status {
    member(list_key);
    out += '[';
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (i > 0) out += ',';
      if (auto appended = append_stored_record(out, records[i], host); !appended) return appended;
    }
    out += ']';
    return {};
  };
  // rest's members come in the encoder's order already; the list goes
  // where its key sorts among them.
  bool listed = false;
  for (const auto& [key, value] : rest.items()) {
    // With "page" and "total" in `rest` and the list key "records", "page" is written first, then
    // the list, then "total".
    if (!listed && std::string_view(key) > list_key) {
      if (auto written = list(); !written) return fail(written.error());
      listed = true;
    }
    member(key);
    out += encode_answer(value);
  }
  // Reached with the list unwritten when its key sorts after the others or `rest` is empty.
  if (!listed) {
    if (auto written = list(); !written) return fail(written.error());
  }
  out += '}';
  return out;
}

Reply list_answer(const Json& rest, std::string_view list_key, const std::vector<std::string>& records,
                  const Headers& headers) {
  auto text = list_answer_text(rest, list_key, records, headers);
  // A record that fails drops the whole text, so no half-written list is sent.
  if (!text) return std::move(text).error();
  return RawReply{200, JSON_TYPE, std::move(*text)};
}

}  // namespace vellumo::api
