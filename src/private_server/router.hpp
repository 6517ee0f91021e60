#pragma once

// The route table: path → method → route. Each route is one of five kinds,
// named after what the HTTP layer reads for it before its body runs on the
// blocking pool. Route bodies never see the wire; they get a RouteContext
// and answer a Reply (route_types.hpp).

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <boost/beast/http/verb.hpp>

#include "private_server/api/rules/route_types.hpp"
#include "private_server/app_state.hpp"

namespace vellumo::server {

namespace http = boost::beast::http;
using api::Reply;
using api::RouteContext;

// No body is read (a body that arrives anyway is read and dropped).
using NoBodyRoute = std::function<Reply(const RouteContext&)>;
// The body is read as JSON: content type, size, nesting and syntax are
// checked first and refused in plain text; the body never sees bad JSON.
using JsonRoute = std::function<Reply(const RouteContext&, const api::Json&)>;
// The decoded query string; the body decodes its own record from it and
// answers a Refusal when it cannot (a known key twice, a bad number).
using QueryRoute = std::function<Reply(const RouteContext&, const api::QueryParams&)>;
// One percent-decoded path segment after the route's prefix.
using PathRoute = std::function<Reply(const RouteContext&, std::string_view segment)>;

// A route that reads its raw body only after it has looked at the headers
// and run a guard. Steps, in order:
//   precheck  on the connection (headers only); a Reply answers at once;
//   guard     on the blocking pool; a Reply answers and the body is never
//             read (the connection is then closed, so the unread body
//             cannot be taken for the next request);
//   unreadable  the answer when the body cannot be read whole: over the
//             10 MiB limit, broken framing, a dropped connection;
//   body      on the blocking pool, with the request's content type and body.
struct StagedRoute {
  std::function<std::optional<Reply>(const api::Headers&)> precheck;
  std::function<std::optional<Reply>(const RouteContext&)> guard;
  std::function<Reply()> unreadable;
  std::function<Reply(const RouteContext&, std::string_view content_type, std::string&& body)> body;
};

using RouteHandler = std::variant<NoBodyRoute, JsonRoute, QueryRoute, PathRoute, StagedRoute>;

// One or several methods served by the same route function.
struct Methods {
  Methods(http::verb one) : list{one} {}
  Methods(std::initializer_list<http::verb> many) : list(many) {}
  std::vector<http::verb> list;
};

class RouteTable {
 public:
  struct Entry {
    std::string path;
    bool prefix = false;  // path-parameter route: `path` ends in '/', one segment follows
    std::vector<std::pair<http::verb, RouteHandler>> methods;
  };

  void no_body(Methods m, std::string path, NoBodyRoute fn);
  void json(Methods m, std::string path, JsonRoute fn);
  void query(Methods m, std::string path, QueryRoute fn);
  void staged(Methods m, std::string path, StagedRoute route);
  // `prefix` ends in '/': "/assets/" serves "/assets/{segment}".
  void path_param(Methods m, std::string prefix, PathRoute fn);

  // The entry serving `path`, or none. A path-parameter entry matches one
  // non-empty segment after its prefix; the segment is returned raw.
  const Entry* find(std::string_view path, std::string_view* segment) const;
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  void add(Methods m, std::string path, bool prefix, RouteHandler handler);
  std::vector<Entry> entries_;
};

// The finished service: the table and the state every request gets a copy of.
struct Router {
  std::shared_ptr<const RouteTable> table;
  AppState state;
};

// Test seam: adds routes after the production table (tests only).
using ExtraRoutes = std::function<void(RouteTable&)>;

// route_table.cpp
Router build_private_router(AppState state, const ExtraRoutes& extra = {});

}  // namespace vellumo::server
