/*
 * Registers routes and looks request paths up among them. Each registration call wraps its
 * function as one handler kind and passes it to add, which keeps one entry per path and prefix
 * flag, with the verbs under it. find matches the path alone and leaves the verb to its caller;
 * its pointer leads into entries_, so register every route before holding one.
 */
#include "private_server/router.hpp"

#include <stdexcept>

namespace vellumo::server {

void RouteTable::add(Methods m, std::string path, bool prefix, Access access, RouteHandler handler, BodyRules rules) {
  Entry* entry = nullptr;
  for (auto& e : entries_) {
    if (e.path == path && e.prefix == prefix) entry = &e;
  }
  if (!entry) {
    entries_.push_back(Entry{std::move(path), prefix, {}});
    entry = &entries_.back();
  }
  for (http::verb v : m.list) {
    for (const auto& existing : entry->methods) {
      // A programming error in the table, caught by every test that builds it.
      if (existing.verb == v) throw std::logic_error("route registered twice: " + entry->path);
    }
    // Copied, not moved: the next verb in the list needs the same handler.
    entry->methods.push_back(Method{v, access, handler, rules.runs, rules});
  }
}

void RouteTable::no_body(Methods m, std::string path, Access access, NoBodyRoute fn, Runs runs) {
  add(std::move(m), std::move(path), false, access, RouteHandler(std::in_place_type<NoBodyRoute>, std::move(fn)), {runs});
}
void RouteTable::json(Methods m, std::string path, Access access, JsonRoute fn, Runs runs) {
  add(std::move(m), std::move(path), false, access, RouteHandler(std::in_place_type<JsonRoute>, std::move(fn)), {runs});
}
void RouteTable::json(Methods m, std::string path, Access access, JsonRoute fn, BodyRules rules) {
  add(std::move(m), std::move(path), false, access, RouteHandler(std::in_place_type<JsonRoute>, std::move(fn)),
      std::move(rules));
}
void RouteTable::staged(Methods m, std::string path, Access access, StagedRoute route) {
  add(std::move(m), std::move(path), false, access, RouteHandler(std::in_place_type<StagedRoute>, std::move(route)),
      {Runs::on_pool});
}
void RouteTable::path_param(Methods m, std::string prefix, Access access, PathRoute fn, Runs runs) {
  // find compares prefixes as plain text: "/assets" without the slash would also match "/assetsx".
  if (prefix.empty() || prefix.back() != '/') throw std::logic_error("path-parameter prefix must end in '/'");
  add(std::move(m), std::move(prefix), true, access, RouteHandler(std::in_place_type<PathRoute>, std::move(fn)), {runs});
}

const RouteTable::Entry* RouteTable::find(std::string_view path, std::string_view* segment) const {
  for (const auto& e : entries_) {
    // Exact paths go first, so "/assets/list" wins over the prefix "/assets/".
    if (!e.prefix && e.path == path) return &e;
  }
  for (const auto& e : entries_) {
    // The size test also turns away the bare prefix, whose segment would be empty.
    if (!e.prefix || path.size() <= e.path.size() || path.substr(0, e.path.size()) != e.path) continue;
    std::string_view rest = path.substr(e.path.size());
    if (rest.find('/') != std::string_view::npos) continue;
    // A view into the caller's path, valid only as long as that text; an exact match leaves it
    // unset.
    if (segment) *segment = rest;
    return &e;
  }
  return nullptr;
}

}  // namespace vellumo::server
