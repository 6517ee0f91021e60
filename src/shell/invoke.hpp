#pragma once

// One bridge call as the shell hands it to the application's command handler
// or a plugin: the command name, its payload, the calling view, the
// application, and the one-shot responder that answers the page.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "shell/app_handle.hpp"

namespace vellumo::shell {

struct Reply {
  bool ok = true;
  nlohmann::ordered_json value;  // when ok
  std::string error;             // when not
};

// Answers a call exactly once. The sink decides how the reply reaches the
// page (the bridge's sink moves it to the main thread), so resolve/reject are
// safe from any thread. A responder dropped unanswered rejects the call, so
// no page promise waits forever.
class Responder {
 public:
  using Sink = std::function<void(Reply)>;
  Responder() = default;
  explicit Responder(Sink sink) : sink_(std::move(sink)) {}
  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;
  Responder(Responder&& other) noexcept : sink_(std::move(other.sink_)) { other.sink_ = nullptr; }
  Responder& operator=(Responder&& other) noexcept;
  ~Responder();

  void resolve(nlohmann::ordered_json value);
  void reject(std::string message);
  // The page is told the message; the category stays on this side.
  void reject(const Error& error) { reject(error.message); }
  bool answered() const { return !sink_; }

 private:
  void send(Reply reply);
  Sink sink_;
};

// The arguments: a JSON object from the page, or raw bytes when the page
// passed a byte array instead of an object.
struct Payload {
  nlohmann::json args = nlohmann::json::object();
  std::optional<std::vector<std::uint8_t>> raw;
};

class WebViewRef;  // the native view; see shell/native.hpp

struct CallerView {
  std::string window_label;
  std::string uri;  // the page's address when it called
  std::shared_ptr<WebViewRef> native;
  // Delivers channel message `index` of channel `id` to the page. Safe from
  // any thread. Null for callers without a page (tests).
  std::function<void(std::uint64_t id, std::uint64_t index, std::string json)> channel_sink;
};

struct Invoke {
  std::string command;
  Payload payload;
  CallerView caller;
  AppHandle app;
  Responder responder;
};

// A page-side callback passed as an argument ("__CHANNEL__:<id>"): the command
// sends it messages, which the page receives in the order sent.
class Channel {
 public:
  static Result<Channel> from_arg(const CallerView& caller, const nlohmann::json& value);
  void send(const nlohmann::ordered_json& message) const;  // safe from any thread
  std::uint64_t id() const { return state_->id; }

 private:
  struct State {
    std::uint64_t id = 0;
    std::atomic<std::uint64_t> next{0};
    std::function<void(std::uint64_t, std::uint64_t, std::string)> sink;
  };
  explicit Channel(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

// Returns true when it handled (and so answers) the call; false leaves the
// call untouched and the shell rejects it as not found.
using CommandHandler = std::function<bool(Invoke&)>;

}  // namespace vellumo::shell
