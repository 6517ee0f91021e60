#pragma once

// The route table: path → method → route. Each route is one of five kinds,
// named after what the HTTP layer reads for it before its body runs, declares
// who may call it (Access) and where its body runs (Runs). Route bodies never
// see the wire; they get a RouteContext and answer a Reply (route_types.hpp).

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <boost/beast/http/verb.hpp>

#include "private_server/api/rules/route_types.hpp"
#include "private_server/app_state.hpp"
#include "private_server/request_rules.hpp"

namespace vellumo::server {

namespace http = boost::beast::http;
using api::Reply;
using api::RouteContext;

// Who may call a route. The session runs the check (route_guard.hpp) on the
// store's owner, with the route body in one task: after the body is read (a
// JSON body checked and parsed too), after a query route has decoded its
// query. A body that has not arrived with its header is read only after the
// same check has passed on the header alone, so that a peer the guard
// refuses never makes the host receive or hold its body (for a staged route
// that first check is the only one). A refusal answers at once and the route
// body never runs.
enum class Access {
  open,          // anyone: the health check, pairing, asset files
  host_machine,  // a request made on the host's own machine by the application, not a browser page
  host_device,   // the host's own device over loopback
  workstation,   // the host's own device, or a paired workstation that was not removed
};

// Where a route body runs, with its guard.
//   on_store  on the store's owner (server_core.hpp), which runs one store
//             task at a time: on the connection's worker when the store is
//             free and the worker serves no other connection, on the
//             control context otherwise (runtime.hpp). A body of a few
//             store calls never waits on the store's lock. For bodies that
//             do little besides store calls.
//   on_pool   on the blocking pool, for bodies that read or write files or
//             derive a password: they would hold up every other store task.
//             Their store calls take the store's lock like any other caller.
//   on_reader on the worker that read the request while it serves no
//             other connection and one of a few slots is free
//             (WorkerSlots, runtime.hpp: never every worker), on the
//             reader threads (Runtime::readers) otherwise, for routes
//             that only read: their store reads take a reader connection,
//             which serves the last committed state beside the store's
//             writes, so a list never waits for a save or for the owner's
//             queue.
//   one_read  as on_reader, but on the worker whenever a slot is free, even
//             one that serves other connections: for a GET that reads one
//             small record by its key (the device's check). Its
//             read takes microseconds, less than the two hand-offs to a
//             reader thread and back; a list page, which can take
//             milliseconds, stays on_reader so it never holds up the
//             worker's other connections.
//   at_once   on the worker that read the request, with no hop and no
//             queue: /health alone (one short read on its own connection).
// A staged route's guard runs as a store task, its body on the pool.
enum class Runs { on_store, on_pool, on_reader, one_read, at_once };

// What the HTTP layer checks of a JSON route's body before its route runs,
// besides the content type, nesting and syntax.
//   limit   the most the body may hold (413 before it is read);
//   check   for a body larger than an io worker parses itself (it is parsed
//           on the blocking pool), run there with the parsed body: a Reply
//           answers instead of the route. So a body that is bound to be
//           refused (a record over the store's cap) is refused without
//           queueing on the store's owner.
struct BodyRules {
  Runs runs = Runs::on_store;
  std::size_t limit = MAX_BODY_BYTES;
  std::function<std::optional<Reply>(const api::Json&)> check = nullptr;
};

// No body is read (a body that arrives anyway is read and dropped).
using NoBodyRoute = std::function<Reply(const RouteContext&)>;
// The body is read as JSON: content type, size, nesting and syntax are
// checked first and refused in plain text; the body never sees bad JSON.
using JsonRoute = std::function<Reply(const RouteContext&, const api::Json&)>;
// The query string is decoded into the route's own record before the guard
// runs; a query that does not decode (a known key twice, a bad number) is
// refused in plain text. The body gets the record (RouteTable::query).
using QueryBody = std::function<Reply(const RouteContext&)>;
using QueryRoute = std::function<std::variant<QueryBody, api::Refusal>(const api::QueryParams&)>;
// One percent-decoded path segment after the route's prefix.
using PathRoute = std::function<Reply(const RouteContext&, std::string_view segment)>;

// A route that reads its raw body only after it has looked at the headers
// and passed its guard. Steps, in order:
//   precheck  on the connection (headers only); a Reply answers at once;
//   guard     the route's Access; a refusal answers and the body is never
//             read (the connection is then closed, so the unread body
//             cannot be taken for the next request);
//   unreadable  the answer when the body cannot be read whole: over the
//             10 MiB limit, broken framing, a dropped connection;
//   body      on the blocking pool, with the request's content type and body.
struct StagedRoute {
  std::function<std::optional<Reply>(const api::Headers&)> precheck;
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
  struct Method {
    http::verb verb;
    Access access;
    RouteHandler handler;
    Runs runs = Runs::on_store;
    BodyRules body = {};
  };
  struct Entry {
    std::string path;
    bool prefix = false;  // path-parameter route: `path` ends in '/', one segment follows
    std::vector<Method> methods;
  };

  void no_body(Methods m, std::string path, Access access, NoBodyRoute fn, Runs runs = Runs::on_store);
  void json(Methods m, std::string path, Access access, JsonRoute fn, Runs runs = Runs::on_store);
  void json(Methods m, std::string path, Access access, JsonRoute fn, BodyRules rules);
  // `decode(const QueryParams&)` answers std::variant<Query, Refusal>;
  // `body(const RouteContext&, const Query&)` answers the Reply.
  template <class Decode, class Body>
  void query(Methods m, std::string path, Access access, Decode decode, Body body, Runs runs = Runs::on_store);
  void staged(Methods m, std::string path, Access access, StagedRoute route);
  // `prefix` ends in '/': "/assets/" serves "/assets/{segment}".
  void path_param(Methods m, std::string prefix, Access access, PathRoute fn, Runs runs = Runs::on_store);

  // The entry serving `path`, or none. A path-parameter entry matches one
  // non-empty segment after its prefix; the segment is returned raw.
  const Entry* find(std::string_view path, std::string_view* segment) const;
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  void add(Methods m, std::string path, bool prefix, Access access, RouteHandler handler, BodyRules rules);
  std::vector<Entry> entries_;
};

template <class Decode, class Body>
void RouteTable::query(Methods m, std::string path, Access access, Decode decode, Body body, Runs runs) {
  using Decoded = std::invoke_result_t<Decode&, const api::QueryParams&>;
  using Query = std::variant_alternative_t<0, Decoded>;
  QueryRoute route = [decode = std::move(decode), body = std::move(body)](
                         const api::QueryParams& params) -> std::variant<QueryBody, api::Refusal> {
    Decoded decoded = decode(params);
    if (auto* refusal = std::get_if<api::Refusal>(&decoded)) return std::move(*refusal);
    return QueryBody([body, query = std::get<Query>(std::move(decoded))](const RouteContext& context) {
      return body(context, query);
    });
  };
  add(std::move(m), std::move(path), false, access, RouteHandler(std::in_place_type<QueryRoute>, std::move(route)),
      {runs});
}

// The finished service: the table and the state every request reads.
struct Router {
  std::shared_ptr<const RouteTable> table;
  AppState state;
};

// Test seam: adds routes after the production table (tests only).
using ExtraRoutes = std::function<void(RouteTable&)>;

// route_table.cpp
Router build_private_router(AppState state, const ExtraRoutes& extra = {});

}  // namespace vellumo::server
