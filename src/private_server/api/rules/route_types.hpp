#pragma once

// What a route body receives and answers. Route bodies are synchronous
// functions, run as tasks of the store's owner or on the blocking pool (Runs,
// router.hpp); the HTTP layer reads the request, hands the body these values
// and writes whatever Reply comes back.
//
// Body shapes (one per kind of route in the route table, router.hpp):
//   Reply name(const RouteContext&);                          no body, no query
//   Reply name(const RouteContext&, const Json& body);        JSON body
//   Reply name(const RouteContext&, const Query& record);     query string
// A query route's record is decoded first, before the guard, by its own
//   std::variant<Query, Refusal> read_name_query(const QueryParams&);
// which answers a Refusal (400, plain text) when it cannot. The guard is the
// router's (each route declares its Access); a body only ever runs admitted.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <boost/asio/ip/address.hpp>
#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "private_server/api/rules/asset_files.hpp"
#include "private_server/app_state.hpp"

namespace vellumo::api {

using Json = nlohmann::json;

// An error answer is an Error (common/result.hpp), written as a JSON object
// holding `error` and, when the error has one, `code` (keys byte-sorted, so
// `code` comes first), under the status of its category.
//
// The one place a category becomes an HTTP status, for JSON errors and
// plain-text refusals alike.
std::uint16_t http_status(Errc category);
Json error_body(const Error& error);
// {"success":true}, the answer of every DELETE route.
Json success_reply();

// A reader's refusal, answered in plain text (the message is the body)
// before any guard or body runs.
struct Refusal {
  Error error;
};

// An answer the route builds itself: an asset file's bytes, a bare status.
struct RawReply {
  std::uint16_t status;
  std::string content_type;  // empty: no Content-Type header
  std::string body;
  // Further headers, added in this order (the asset route's nosniff, CSP and
  // disposition).
  std::vector<std::pair<std::string, std::string>> headers = {};
  // When set, the body is this file's bytes, sent a piece at a time, and
  // `body` is not used: a large asset is never held whole in memory.
  std::shared_ptr<const AssetFile> file = nullptr;
};

// Json: 200 with application/json; Error: its status with error_body.
using Reply = std::variant<Json, Error, Refusal, RawReply>;

// The bytes a JSON answer is sent as: compact, UTF-8 as it is, invalid
// UTF-8 replaced. The server writes every Json reply with it; a route that
// builds its answer's bytes itself (list_answer.hpp) writes them as this does.
std::string encode_answer(const Json& value);

// Request headers in arrival order; names compare case-insensitively.
class Headers {
 public:
  void add(std::string name, std::string value) { entries_.emplace_back(std::move(name), std::move(value)); }
  // The first value of the header, or none.
  std::optional<std::string_view> first(std::string_view name) const;
  const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
};

// The decoded query string: pairs in arrival order (keys and values already
// percent-decoded, '+' read as a space, invalid UTF-8 replaced by U+FFFD).
class QueryParams {
 public:
  void add(std::string key, std::string value) { pairs_.emplace_back(std::move(key), std::move(value)); }
  std::size_t count(std::string_view key) const;
  std::optional<std::string_view> first(std::string_view key) const;
  const std::vector<std::pair<std::string, std::string>>& pairs() const { return pairs_; }

 private:
  std::vector<std::pair<std::string, std::string>> pairs_;
};

struct RouteContext {
  // The router's state, which outlives every request it serves (a copy per
  // request allocated a path and moved three reference counts that every
  // worker shares).
  const server::AppState& state;
  Headers headers;
  // The peer address, from the socket only.
  boost::asio::ip::address peer;
  // The asking device's record as the route's guard admitted it: the host's
  // own account record or the workstation's (require_workstation.hpp); null
  // on routes that name no device.
  Json device = nullptr;
};

}  // namespace vellumo::api
