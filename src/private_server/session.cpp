// One connection: read a request header, route it, read the body its route
// needs, run the route body where it runs (Runs), write the answer; repeat
// while the connection is kept alive. Tracing, CORS and the Host check wrap
// every answer here, so routes never repeat them.

#include <array>
#include <chrono>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/beast/core/read_size.hpp>
#include <boost/beast/http/buffer_body.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include "private_server/api/rules/peer_key.hpp"
#include "private_server/host_log.hpp"
#include "private_server/request_framing.hpp"
#include "private_server/request_body_read.hpp"
#include "private_server/request_placement.hpp"
#include "private_server/request_header_read.hpp"
#include "private_server/request_rules.hpp"
#include "private_server/request_wait.hpp"
#include "private_server/response_write.hpp"
#include "private_server/route_guard.hpp"
#include "private_server/server_core.hpp"
#include "private_server/session_answers.hpp"

namespace vellumo::server::detail {
namespace {

namespace beast = boost::beast;
using boost::system::error_code;
using namespace std::chrono_literals;

// A 10 MiB upload over a slow office link.
constexpr auto BODY_TIMEOUT = 120s;
constexpr auto WRITE_TIMEOUT = 30s;
// After an answer to a request whose body was not read, what the client
// still sends is read and dropped before closing: closing with unread data
// makes the peer's stack send a reset, and clients then lose the answer.
constexpr auto DRAIN_TIMEOUT = 3s;
constexpr std::size_t DRAIN_LIMIT = MAX_BODY_BYTES + (1u << 20);

// Bodies up to this are parsed on the io worker that read them (well under a
// millisecond); larger ones in the large parses' lane on the blocking pool,
// so that a 10 MiB body (≈ 0.1-1 s to parse, longer as nested objects) never
// holds up the connections that share the worker, the host's own
// workstation's above all.
constexpr std::size_t PARSE_ON_IO_LIMIT = 64 * 1024;
// Beast 1.74 speaks boost::string_view.
std::string_view sv(boost::beast::string_view v) { return {v.data(), v.size()}; }
boost::beast::string_view bv(std::string_view v) { return {v.data(), v.size()}; }

// The route's declared guard, then its body, in one task; the body reads the
// admitted device as context.device. `passed` tells the session whether the
// guard admitted the request.
template <class Body>
Reply guarded(Access access, api::RouteContext& context, bool& passed, const Body& body) {
  auto admitted = admit(access, context);
  if (!admitted) return std::move(admitted).error();
  passed = true;
  context.device = std::move(*admitted);
  return body(context);
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool iequals(std::string_view a, std::string_view b) { return beast::iequals(bv(a), bv(b)); }

std::string method_list(const RouteTable::Entry& entry) {
  std::string allow;
  for (const auto& method : entry.methods) {
    if (!allow.empty()) allow += ',';
    allow += std::string(http::to_string(method.verb));
  }
  return allow;
}

const RouteTable::Method* method_for(const RouteTable::Entry& entry, http::verb verb) {
  for (const auto& method : entry.methods) {
    if (method.verb == verb) return &method;
  }
  return nullptr;
}

// Holds a value until the task it is posted as has run and is destroyed, on
// the thread that runs it; then gives its body's bytes back to the budget.
// The parsed value is what a large body costs (a JSON bomb's nodes take 30
// times its text), so its bytes come back only once it is freed, and the
// wait before the heap's free pages are returned (return_memory_soon)
// starts only then.
struct ReleaseOnPool {
  std::optional<BodyBudget::Lease> lease;  // declared first: goes last
  api::Json value;
  void operator()() {}
};

// A JSON answer as the bytes it is sent as. Done by a route's task off the
// io workers, a large answer (a list page: hundreds of KB) is encoded and
// its value freed there, instead of on the worker that also serves the
// other connections, the saves' store tasks and /health.
template <class T>
T encoded(T&& reply) {
  if constexpr (std::is_same_v<std::remove_cvref_t<T>, Reply>) {
    if (auto* json = std::get_if<api::Json>(&reply)) {
      std::string body = api::encode_answer(*json);
      return api::RawReply{200, std::string(JSON_TYPE), std::move(body)};
    }
  }
  return std::forward<T>(reply);
}

// Runs a route's task where place_request puts it: as a task of the store's
// owner, on the blocking pool, on a reader thread, in a slot of this
// worker, or at once. Off the store's lane the task encodes its own answer.
// `worker` is the load of the worker the calling session runs on.
template <class F>
auto run_body(ServerCore& core, WorkerLoad& worker, Runs runs, F fn)
    -> asio::awaitable<Result<std::invoke_result_t<F&>>> {
  auto encoding = [&fn] { return encoded(fn()); };
  RequestAtHand at{runs, core.runtime.worker_reader_slots(), holds_up_no_connection(&worker)};
  for (;;) {
    Placement place = place_request(at);
    if (place == Placement::worker_slot) {
      if (core.worker_readers.try_take()) {
        auto outcome = ::vellumo::server::detail::call_counted(&worker, encoding);
        core.worker_readers.give_back();
        co_return outcome;
      }
      at.slots_all_taken = true;
      place = place_request(at);
    }
    switch (place) {
      case Placement::yield:
        co_await asio::post(asio::use_awaitable);
        ++at.yields;
        at.slots_all_taken = false;
        continue;
      case Placement::readers:
        co_return co_await run_on(core.readers.get_executor(), encoding);
      case Placement::blocking_pool:
        co_return co_await run_on(core.blocking.get_executor(), encoding);
      case Placement::here:
        co_return ::vellumo::server::detail::call_capturing(fn);
      case Placement::worker_slot:  // asked again above: never twice
      case Placement::store:
        break;
    }
    co_return co_await run_on_store(*core.store, &worker, std::move(fn));
  }
}

}  // namespace

struct Session::Answer {
  Response response;
  // The request's body (or part of it) is still on the wire: the connection
  // closes after the answer, once the rest has been drained.
  bool body_unread = false;
  // The body is this file's bytes (RawReply::file), written after the header.
  std::shared_ptr<const api::AssetFile> file = nullptr;
};

Session::Answer Session::outcome_answer(Result<Reply>&& outcome) {
  std::shared_ptr<const api::AssetFile> file;
  if (outcome) {
    if (auto* raw = std::get_if<api::RawReply>(&*outcome)) file = std::move(raw->file);
  }
  return Answer{outcome_response(std::move(outcome)), false, std::move(file)};
}

Session::Session(std::shared_ptr<ServerCore> core, tcp::socket socket, WorkerLoad& load, std::uint64_t id,
                 bool stranger)
    : core_(std::move(core)), socket_(std::move(socket)), load_(load), id_(id), stranger_(stranger) {
  load_.connections.fetch_add(1, std::memory_order_relaxed);
  error_code ec;
  auto remote = socket_.remote_endpoint(ec);
  if (!ec) peer_ = remote.address();
  // For write_response, which writes what the socket takes at once, and
  // read_when_ready, which reads what has arrived. Refused, both leave the
  // connection's reads and writes to Asio's asynchronous ones (slower by a
  // hand-off a request, never blocking the worker).
  socket_.non_blocking(true, ec);
  if (ec) host_log().warn("Private host serves a connection without non-blocking reads: {}", ec.message());
}

Session::~Session() { load_.connections.fetch_sub(1, std::memory_order_relaxed); }

void Session::close_if_idle() {
  error_code ignored;
  if (idle_) socket_.cancel(ignored);
}

void Session::expire() {
  // Closed as Beast's stream did on a timeout: the operation ends with an
  // error and the connection with it. Between two reads of one operation
  // nothing is pending to cancel, so the socket is shut too: the next read
  // finds it ended at once.
  if (!past_deadline(std::chrono::steady_clock::now())) return;
  error_code ignored;
  socket_.shutdown(tcp::socket::shutdown_both, ignored);
  socket_.cancel(ignored);
}

void Session::displace() {
  error_code ignored;
  socket_.shutdown(tcp::socket::shutdown_both, ignored);
  socket_.cancel(ignored);
}

void Session::mark_workstation(Access access) {
  // Open routes admit anyone; the other guards pass a LAN peer only as a
  // paired workstation.
  if (!stranger_ || access == Access::open) return;
  stranger_ = false;
  asio::post(core_->strand, [core = core_, id = id_, key = api::peer_key(peer_)] {
    core->strangers.leave(key, id);
    // An unreadable peer's key (the unspecified address) stands for no one.
    if (!key.is_unspecified() && core->paired_peers.size() < ServerCore::MAX_PAIRED_PEERS) {
      core->paired_peers.insert(key);
    }
  });
}

std::chrono::milliseconds Session::idle_timeout() const {
  return stranger_ ? core_->options.stranger_idle_timeout : core_->options.idle_timeout;
}

std::chrono::milliseconds Session::header_timeout() const {
  return stranger_ ? core_->options.stranger_header_timeout : core_->options.header_timeout;
}

std::chrono::steady_clock::duration Session::body_timeout() const {
  return stranger_ ? std::chrono::steady_clock::duration(core_->options.stranger_body_timeout) : BODY_TIMEOUT;
}

asio::awaitable<void> Session::run() {
  beast::flat_buffer buffer(READ_BUFFER_LIMIT);
  bool waited = false;  // read_when_ready's
  for (;;) {
    Parser parser;
    limit_header(parser);
    idle_ = true;
    if (core_->stopping) break;
    error_code ec;
    // Two deadlines, so that neither an idle connection nor a peer sending
    // its header slowly holds a descriptor long: the wait for the request's
    // first byte (unless a pipelined one is buffered already), then the
    // header from that byte on.
    if (buffer.size() == 0) {
      expires_after(idle_timeout());
      ec = co_await read_when_ready(socket_, buffer, beast::read_size(buffer, HEADER_LIMIT), waited);
      if (ec) break;
    }
    expires_after(header_timeout());
    ec = co_await read_request_header(socket_, buffer, parser);
    disarm();
    idle_ = false;
    if (ec) {
      if (auto refusal = header_refusal(ec)) {
        Response res = plain(refusal->status, std::move(refusal->text));
        res.keep_alive(false);
        res.prepare_payload();
        expires_after(WRITE_TIMEOUT);
        co_await http::async_write(socket_, res, asio::redirect_error(asio::use_awaitable, ec));
      }
      break;
    }
    if (!co_await serve_request(parser, buffer)) break;
  }
  error_code ignored;
  socket_.shutdown(tcp::socket::shutdown_both, ignored);
  socket_.close(ignored);
}

asio::awaitable<bool> Session::serve_request(Parser& parser, beast::flat_buffer& buffer) {
  auto& req = parser.get();
  // Copies: the route may move the body (and so the request) away.
  std::string method(req.method_string());
  std::string target(req.target());
  auto origin_field = req.find(http::field::origin);
  std::optional<std::string> origin;
  if (origin_field != req.end()) origin = std::string(origin_field->value());
  bool client_keep_alive = req.keep_alive();
  unsigned version = req.version();
  auto started = std::chrono::steady_clock::now();
  host_log().debug("request {} {} HTTP/{}.{}", method, target, version / 10, version % 10);

  Answer answer = co_await route(parser, buffer);
  Response& res = answer.response;
  res.version(version);
  if (origin && is_allowed_origin(*origin)) {
    res.set(http::field::access_control_allow_origin, *origin);
    res.set(http::field::vary, "Origin");
  }
  bool keep = client_keep_alive && !answer.body_unread && !core_->stopping;
  res.keep_alive(keep);
  if (answer.file) {
    res.content_length(answer.file->size);
  } else {
    res.prepare_payload();
  }

  auto micros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
  if (res.result_int() >= 500) {
    host_log().error("response {} for {} {} after {} us", res.result_int(), method, target_path(target),
                     micros.count());
  } else {
    host_log().debug("response {} after {} us", res.result_int(), micros.count());
  }

  error_code ec;
  expires_after(WRITE_TIMEOUT);
  if (answer.file) {
    if (!co_await write_file(res, *answer.file)) co_return false;
  } else {
    ec = co_await write_response(socket_, res);
    if (ec) co_return false;
  }
  if (answer.body_unread) {
    co_await drain(buffer);
    co_return false;
  }
  co_return keep;
}

asio::awaitable<bool> Session::invite_body(const Request& req) {
  auto expect = req.find(http::field::expect);
  if (expect == req.end() || !iequals(trim(sv(expect->value())), "100-continue")) co_return true;
  error_code ec;
  http::response<http::empty_body> go_on{http::status::continue_, req.version()};
  expires_after(WRITE_TIMEOUT);
  co_await http::async_write(socket_, go_on, asio::redirect_error(asio::use_awaitable, ec));
  disarm();
  co_return !ec;
}

asio::awaitable<Session::BodyRead> Session::read_body(Parser& parser, beast::flat_buffer& buffer, std::size_t limit) {
  if (parser.is_done()) co_return BodyRead::complete;
  if (!limit_body(parser, limit)) co_return BodyRead::too_large;
  if (!co_await invite_body(parser.get())) co_return BodyRead::broken;
  error_code ec;
  expires_after(body_timeout());
  ec = co_await read_request_body(socket_, buffer, parser);
  disarm();
  if (ec == http::error::body_limit) co_return BodyRead::too_large;
  if (ec) co_return BodyRead::broken;
  co_return BodyRead::complete;
}

asio::awaitable<void> Session::drain(beast::flat_buffer& buffer) {
  error_code ec;
  socket_.shutdown(tcp::socket::shutdown_send, ec);
  std::size_t drained = buffer.size();
  buffer.consume(buffer.size());
  std::array<char, 16384> scratch;
  expires_after(DRAIN_TIMEOUT);
  while (!ec && drained < DRAIN_LIMIT) {
    drained += co_await socket_.async_read_some(asio::buffer(scratch), asio::redirect_error(asio::use_awaitable, ec));
  }
}

asio::awaitable<bool> Session::write_file(Response& res, const api::AssetFile& file) {
  error_code ec;
  http::response_serializer<http::string_body> header(res);
  co_await http::async_write_header(socket_, header, asio::redirect_error(asio::use_awaitable, ec));
  if (ec) co_return false;
  std::vector<char> piece(std::min<std::uint64_t>(api::ASSET_PIECE_BYTES, file.size));
  for (std::uint64_t sent = 0; sent < file.size;) {
    const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), file.size - sent));
    // File reads belong on the blocking pool (a cold disk must not stall
    // the worker's other connections).
    auto read = co_await run_on(core_->blocking.get_executor(),
                                [&] { return api::read_asset_piece(file, sent, piece.data(), length); });
    // The header is out: a file that changed meanwhile can only end the
    // connection, which the client sees as a short body.
    if (!read || !std::holds_alternative<std::size_t>(*read)) {
      if (read) host_log().warn("Private host stopped sending an asset: {}", std::get<api::FileError>(*read).text);
      co_return false;
    }
    co_await asio::async_write(socket_, asio::buffer(piece.data(), length), asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return false;
    sent += length;
  }
  co_return true;
}

api::RouteContext Session::context_for(const Parser& parser) const {
  api::RouteContext context{core_->router->state, {}, peer_};
  for (const auto& field : parser.get()) context.headers.add(std::string(field.name_string()), std::string(field.value()));
  return context;
}

// What each kind of route's steps read of the request being served.
struct Session::Incoming {
  Parser& parser;
  beast::flat_buffer& buffer;
  Access access;
  Runs runs;
  const BodyRules& rules;
  const std::string& target;
  std::string_view segment;  // path-parameter routes
  bool has_body;
  // The body's bytes in the server's budget, while they are held.
  std::optional<BodyBudget::Lease> lease = std::nullopt;
};

asio::awaitable<Session::Answer> Session::route(Parser& parser, beast::flat_buffer& buffer) {
  auto& req = parser.get();
  const bool has_body = !parser.is_done();

  if (req.method() == http::verb::options) {
    // The CORS layer answers every OPTIONS request itself; no route runs.
    Response res = empty(200);
    res.set(http::field::access_control_allow_methods, "GET,POST,PUT,DELETE,OPTIONS");
    res.set(http::field::access_control_allow_headers, "content-type,x-device-id");
    co_return Answer{std::move(res), has_body};
  }

  const std::string target(req.target());
  std::string_view segment;
  const RouteTable::Entry* entry = core_->router->table->find(target_path(target), &segment);
  if (!entry) co_return Answer{empty(404), has_body};
  const RouteTable::Method* method = method_for(*entry, req.method());
  if (!method) {
    Response res = empty(405);
    res.set(http::field::allow, method_list(*entry));
    co_return Answer{std::move(res), has_body};
  }
  if (auto host = req.find(http::field::host); host != req.end() && !is_addressed_to_host(sv(host->value()))) {
    co_return Answer{to_response(fail(Errc::refused, "This request was not addressed to the Private host.")), has_body};
  }
  if (has_content_coding(req)) {
    co_return Answer{refused(Errc::unsupported, "Request bodies must not be compressed (Content-Encoding)."), has_body};
  }

  Incoming in{parser, buffer, method->access, method->runs, method->body, target, segment, has_body};
  co_return co_await std::visit([this, &in](const auto& handler) { return serve(handler, in); }, method->handler);
}

asio::awaitable<std::optional<Session::Answer>> Session::before_body(Incoming& in, std::size_t limit) {
  if (!in.has_body) co_return std::nullopt;
  const auto length = in.parser.content_length();
  if (length && *length > limit) {
    co_return Answer{refused(Errc::too_large, "Failed to buffer the request body: length limit exceeded."), true};
  }
  // What came with the header is in the read buffer already (at most
  // READ_BUFFER_LIMIT): nothing more to guard or to budget.
  if (length && in.buffer.size() >= *length) co_return std::nullopt;
  if (in.access != Access::open) {
    api::RouteContext context = context_for(in.parser);
    auto admitted = co_await run_body(*core_, load_, Runs::on_store, [&] { return admit(in.access, context); });
    if (!admitted) co_return Answer{task_failed(admitted.error()), true};
    if (!*admitted) co_return Answer{to_response(std::move(*admitted).error()), true};
    // Before the body is read: a workstation's body gets a workstation's deadline.
    mark_workstation(in.access);
  }
  const std::size_t bytes = length ? static_cast<std::size_t>(*length) : limit;
  auto lease = co_await core_->budget->take(bytes, core_->options.body_budget_wait);
  if (!lease) co_return Answer{busy(), true};
  in.lease = std::move(lease);
  co_return std::nullopt;
}

asio::awaitable<std::optional<Session::Answer>> Session::drop_body(Incoming& in) {
  if (in.parser.is_done()) co_return std::nullopt;
  const auto length = in.parser.content_length();
  if (length && *length > MAX_BODY_BYTES) {
    co_return Answer{refused(Errc::too_large, "Failed to buffer the request body: length limit exceeded."), true};
  }
  if (!co_await invite_body(in.parser.get())) co_return Answer{refused(Errc::bad_input, "Failed to read the request body."), true};
  // Read into a scratch piece at a time: nothing of it is kept (a string
  // body would reserve the whole declared length first). On the heap: in
  // the coroutine's frame it made every request without a body allocate
  // and free 16 KiB.
  http::request_parser<http::buffer_body> sink(std::move(in.parser));
  sink.body_limit(MAX_BODY_BYTES);
  std::vector<char> scratch(16384);
  error_code ec;
  expires_after(body_timeout());
  while (!sink.is_done()) {
    sink.get().body().data = scratch.data();
    sink.get().body().size = scratch.size();
    co_await http::async_read(socket_, in.buffer, sink, asio::redirect_error(asio::use_awaitable, ec));
    if (ec == http::error::need_buffer) continue;
    if (ec) break;
  }
  disarm();
  if (ec == http::error::body_limit) {
    co_return Answer{refused(Errc::too_large, "Failed to buffer the request body: length limit exceeded."), true};
  }
  if (ec && ec != http::error::need_buffer) co_return Answer{refused(Errc::bad_input, "Failed to read the request body."), true};
  co_return std::nullopt;
}

asio::awaitable<std::optional<Session::Answer>> Session::read_whole_body(Incoming& in, std::size_t limit) {
  const BodyRead read = co_await read_body(in.parser, in.buffer, limit);
  if (read == BodyRead::complete) co_return std::nullopt;
  // What is left of the body may still be on the wire: the connection closes
  // after the answer.
  if (read == BodyRead::too_large) {
    co_return Answer{refused(Errc::too_large, "Failed to buffer the request body: length limit exceeded."), true};
  }
  co_return Answer{refused(Errc::bad_input, "Failed to read the request body."), true};
}

asio::awaitable<Session::Answer> Session::serve(const NoBodyRoute& route, Incoming& in) {
  api::RouteContext context = context_for(in.parser);
  // A body that arrives anyway is read and dropped so the connection stays usable.
  if (auto refusal = co_await drop_body(in)) co_return std::move(*refusal);
  bool passed = false;
  auto outcome = co_await run_body(*core_, load_, in.runs, [&] { return guarded(in.access, context, passed, route); });
  if (passed) mark_workstation(in.access);
  co_return outcome_answer(std::move(outcome));
}

// The body parsed, and the route's check of it, where a body of its size
// belongs (PARSE_ON_IO_LIMIT); an answer instead when either refuses. A large
// body's text is freed where it was parsed.
asio::awaitable<std::variant<api::Json, Session::Answer>> Session::parse_json(Incoming& in, const BodyRules& rules) {
  using Parsed = std::variant<api::Json, Answer>;
  std::string& body = in.parser.get().body();
  auto parse = [&]() -> Parsed {
    auto value = read_json_body(body);
    if (!value) return Answer{to_response(api::Refusal{std::move(value).error()})};
    if (body.size() > PARSE_ON_IO_LIMIT) {
      std::string().swap(body);
      if (rules.check) {
        if (auto refusal = rules.check(*value)) return Answer{to_response(std::move(*refusal))};
      }
    }
    return std::move(*value);
  };
  if (body.size() <= PARSE_ON_IO_LIMIT) co_return parse();
  auto parsed = co_await run_in_lane(*core_->large_parses, parse);
  if (!parsed) co_return Answer{task_failed(parsed.error())};
  co_return std::move(*parsed);
}

asio::awaitable<Session::Answer> Session::serve(const JsonRoute& route, Incoming& in) {
  auto& req = in.parser.get();
  if (!is_json_content_type(sv(req[http::field::content_type]))) {
    co_return Answer{refused(Errc::unsupported, "Expected request with `Content-Type: application/json`."), in.has_body};
  }
  const BodyRules& rules = in.rules;
  if (auto refusal = co_await before_body(in, rules.limit)) co_return std::move(*refusal);
  if (auto refusal = co_await read_whole_body(in, rules.limit)) co_return std::move(*refusal);
  const bool large = req.body().size() > PARSE_ON_IO_LIMIT;
  auto parsed = co_await parse_json(in, rules);
  if (auto* refusal = std::get_if<Answer>(&parsed)) co_return std::move(*refusal);
  api::Json& value = std::get<api::Json>(parsed);
  api::RouteContext context = context_for(in.parser);
  bool passed = false;
  auto outcome = co_await run_body(*core_, load_, in.runs, [&] {
    return guarded(in.access, context, passed, [&](const RouteContext& device) { return route(device, value); });
  });
  if (passed) mark_workstation(in.access);
  // Freeing a large value's nodes takes as long as making them.
  if (large) core_->large_parses->post(ReleaseOnPool{std::move(in.lease), std::move(value)});
  co_return outcome_answer(std::move(outcome));
}

asio::awaitable<Session::Answer> Session::serve(const QueryRoute& route, Incoming& in) {
  api::RouteContext context = context_for(in.parser);
  if (auto refusal = co_await drop_body(in)) co_return std::move(*refusal);
  api::QueryParams params = decode_query(in.target);
  bool passed = false;
  auto outcome = co_await run_body(*core_, load_, in.runs, [&]() -> Reply {
    auto decoded = route(params);
    if (auto* refusal = std::get_if<api::Refusal>(&decoded)) return std::move(*refusal);
    return guarded(in.access, context, passed, std::get<QueryBody>(decoded));
  });
  if (passed) mark_workstation(in.access);
  co_return outcome_answer(std::move(outcome));
}

asio::awaitable<Session::Answer> Session::serve(const PathRoute& route, Incoming& in) {
  api::RouteContext context = context_for(in.parser);
  if (auto refusal = co_await drop_body(in)) co_return std::move(*refusal);
  auto decoded = decode_path_segment(in.segment);
  if (!decoded) co_return Answer{refused(Errc::bad_input, "Invalid URL: the path is not valid UTF-8.")};
  bool passed = false;
  auto outcome = co_await run_body(*core_, load_, in.runs, [&] {
    return guarded(in.access, context, passed, [&](const RouteContext& device) { return route(device, *decoded); });
  });
  if (passed) mark_workstation(in.access);
  co_return outcome_answer(std::move(outcome));
}

asio::awaitable<Session::Answer> Session::serve(const StagedRoute& route, Incoming& in) {
  auto& req = in.parser.get();
  api::RouteContext context = context_for(in.parser);
  if (route.precheck) {
    if (auto refusal = route.precheck(context.headers)) co_return Answer{to_response(std::move(*refusal)), in.has_body};
  }
  // The guard runs as a store task of its own: its refusal must come before
  // the body is read.
  auto admitted = co_await run_body(*core_, load_, Runs::on_store, [&] { return admit(in.access, context); });
  if (!admitted) co_return Answer{task_failed(admitted.error()), in.has_body};
  if (!*admitted) co_return Answer{to_response(std::move(*admitted).error()), in.has_body};
  context.device = std::move(**admitted);
  mark_workstation(in.access);
  if (in.has_body && !in.parser.is_done()) {
    const auto length = in.parser.content_length();
    if (!length || in.buffer.size() < *length) {
      const std::size_t bytes =
          length ? static_cast<std::size_t>(std::min<std::uint64_t>(*length, MAX_BODY_BYTES)) : MAX_BODY_BYTES;
      auto lease = co_await core_->budget->take(bytes, core_->options.body_budget_wait);
      if (!lease) co_return Answer{busy(), true};
      in.lease = std::move(lease);
    }
  }
  if (co_await read_body(in.parser, in.buffer, MAX_BODY_BYTES) != BodyRead::complete) co_return Answer{to_response(route.unreadable()), true};
  std::string content_type(sv(req[http::field::content_type]));
  auto outcome = co_await run_body(*core_, load_, in.runs, [&] {
    return route.body(context, content_type, std::move(req.body()));
  });
  co_return outcome_answer(std::move(outcome));
}

}  // namespace vellumo::server::detail
