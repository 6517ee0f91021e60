/*
 * Carries answers and channel messages from a command to the page through callbacks. A responder's
 * sink doubles as its state: set means an answer is still owed, empty means there is none to give.
 * A channel is built from the page's argument and numbers its messages on a counter that its
 * copies share.
 */
#include "shell/invoke.hpp"

namespace vellumo::shell {

Responder& Responder::operator=(Responder&& other) noexcept {
  if (this != &other) {
    if (sink_) reject("The command was dropped without an answer.");
    sink_ = std::move(other.sink_);
    other.sink_ = nullptr;
  }
  return *this;
}

Responder::~Responder() {
  if (sink_) reject("The command was dropped without an answer.");
}

void Responder::send(Reply reply) {
  if (!sink_) return;  // answered already: a second answer is dropped
  // Cleared before the call, so a sink that reaches this responder again finds it answered. A
  // moved-from std::function need not be empty, hence the explicit null.
  Sink sink = std::move(sink_);
  sink_ = nullptr;
  sink(std::move(reply));
}

void Responder::resolve(nlohmann::ordered_json value) { send(Reply{true, std::move(value), {}}); }

void Responder::reject(std::string message) { send(Reply{false, nullptr, std::move(message)}); }

Result<Channel> Channel::from_arg(const CallerView& caller, const nlohmann::json& value) {
  constexpr std::string_view prefix = "__CHANNEL__:";
  if (!value.is_string()) return fail("expected a channel");
  const std::string& text = value.get_ref<const std::string&>();
  if (text.compare(0, prefix.size(), prefix) != 0 || text.size() == prefix.size()) return fail("expected a channel");
  std::uint64_t id = 0;
  for (char c : text.substr(prefix.size())) {
    if (c < '0' || c > '9' || id > (UINT64_MAX - 9) / 10) return fail("expected a channel");
    id = id * 10 + static_cast<std::uint64_t>(c - '0');
  }
  auto state = std::make_shared<State>();
  state->id = id;
  state->sink = caller.channel_sink;
  return Channel(std::move(state));
}

void Channel::send(const nlohmann::ordered_json& message) const {
  // The first message gets 0. A number is used up even when there is no sink.
  std::uint64_t index = state_->next.fetch_add(1);
  if (state_->sink) state_->sink(state_->id, index, message.dump());
}

}  // namespace vellumo::shell
