/*
 * Turns what a route or task produced into a Beast response. outcome_response parts a task that
 * failed from one that finished; both paths end in to_response, which chooses status, content type
 * and body by the alternative the Reply holds. refused wraps its text in a Refusal and takes the
 * same path, while busy builds its answer directly and so logs nothing.
 */
#include "private_server/session_answers.hpp"

#include <utility>
#include <variant>

#include "private_server/host_log.hpp"

namespace vellumo::server::detail {
namespace {

namespace http = boost::beast::http;

// The answer when the body budget stays spent for the whole wait.
constexpr const char* BUSY = "The Private host is receiving too much at once. Try again in a few seconds.";
constexpr const char* BUSY_RETRY_AFTER = "5";

constexpr std::string_view PLAIN = "text/plain; charset=utf-8";

// Beast 1.74 speaks boost::string_view.
boost::beast::string_view bv(std::string_view v) { return {v.data(), v.size()}; }

std::string dump(const api::Json& value) { return api::encode_answer(value); }

}  // namespace

Response make_response(unsigned status, std::string_view content_type, std::string body) {
  Response res;
  res.result(status);
  // An empty type leaves the header out altogether; empty() relies on this to answer without a
  // Content-Type.
  if (!content_type.empty()) res.set(http::field::content_type, bv(content_type));
  res.body() = std::move(body);
  return res;
}

Response plain(unsigned status, std::string text) { return make_response(status, PLAIN, std::move(text)); }
Response empty(unsigned status) { return make_response(status, {}, {}); }

Response to_response(Reply&& reply) {
  if (auto* json = std::get_if<api::Json>(&reply)) return make_response(200, JSON_TYPE, dump(*json));
  if (auto* error = std::get_if<Error>(&reply)) {
    // The answer says it in words; what the disk or SQLite said goes here.
    if (!error->detail.empty()) host_log().error("{} ({})", error->message, error->detail);
    return make_response(api::http_status(error->category), JSON_TYPE, dump(api::error_body(*error)));
  }
  if (auto* refusal = std::get_if<api::Refusal>(&reply)) {
    return plain(api::http_status(refusal->error.category), std::move(refusal->error.message));
  }
  // std::get throws std::bad_variant_access for any other alternative, so a new kind of Reply
  // needs its own branch above this line.
  auto& raw = std::get<api::RawReply>(reply);
  Response res = make_response(raw.status, raw.content_type, std::move(raw.body));
  // insert adds a field where set would replace it, so a name listed twice, such as two Set-Cookie
  // headers, goes out twice.
  for (const auto& [name, value] : raw.headers) res.insert(bv(name), bv(value));
  return res;
}

Response busy() {
  // The status is given here as 503 and does not come from the error's category, unlike in
  // to_response.
  Response res = make_response(503, JSON_TYPE, dump(api::error_body(fail(BUSY))));
  res.set(http::field::retry_after, BUSY_RETRY_AFTER);
  return res;
}

Response refused(Errc category, std::string text) { return to_response(api::Refusal{fail(category, std::move(text))}); }

Response task_failed(const Error& failure) {
  return to_response(fail("Private host task failed: " + failure.message));
}

Response outcome_response(Result<Reply>&& outcome) {
  if (!outcome) return task_failed(outcome.error());
  return to_response(std::move(*outcome));
}

}  // namespace vellumo::server::detail
