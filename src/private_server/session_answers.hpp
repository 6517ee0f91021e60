#pragma once

// The answers a session builds itself: a route's outcome as HTTP (a JSON
// value, an error in the JSON error shape, a refusal in plain text, a raw
// reply as given), and the few it gives without a route (no route, busy, a
// body it cannot read). Every route's answer passes through to_response, so
// an error's detail is logged in one place.

#include <string>
#include <string_view>

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include "common/result.hpp"
#include "private_server/router.hpp"

namespace vellumo::server::detail {

using Response = boost::beast::http::response<boost::beast::http::string_body>;

inline constexpr std::string_view JSON_TYPE = "application/json";

Response make_response(unsigned status, std::string_view content_type, std::string body);
// A plain-text answer.
Response plain(unsigned status, std::string text);
// An answer with no body.
Response empty(unsigned status);
Response to_response(Reply&& reply);
// A body the server cannot take in now: 503 with Retry-After, the JSON error
// shape every route answers.
Response busy();
// A reader's refusal, in plain text.
Response refused(Errc category, std::string text);
Response task_failed(const Error& failure);
Response outcome_response(Result<Reply>&& outcome);

}  // namespace vellumo::server::detail
