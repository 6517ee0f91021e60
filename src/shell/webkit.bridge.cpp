/*
 * Carries calls from the page's script into the shell and answers back. A message arrives in
 * on_message, which turns it into an Invoke with payload, caller and responder and passes it to
 * route_call. The answer returns through the sink made by reply_sink, and channel events through
 * the one made by channel_sink; both may be used from worker threads and do their WebKit work on
 * the main thread. create_bridge ties this to a window by registering the message handlers and
 * adding the scripts, with the window state as the handlers' shared data.
 */
#include <cstring>

#include "shell/bridge_script.hpp"
#include "shell/first_view_script.hpp"
#include "shell/native.hpp"
#include "shell/webkit.impl.hpp"

namespace vellumo::shell {

WebKitWebView* native_web_view(const CallerView& caller) {
  return caller.native ? caller.native->get() : nullptr;
}

namespace {

using ReplyHandle = Handle<WebKitScriptMessageReply, webkit_script_message_reply_unref>;

// Sends the envelope on the main thread. The JSC context is the one the
// message value came in; replies built in it reach the page's promise.
void send_reply(WebKitScriptMessageReply* reply, JSCContext* js, const Reply& answer) {
  nlohmann::ordered_json envelope = nlohmann::ordered_json::object();
  if (answer.ok)
    envelope["ok"] = answer.value;
  else
    envelope["error"] = answer.error;
  // Replacement instead of an exception for invalid UTF-8 in a reply.
  const std::string text = envelope.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  // Sent as JSON text, parsed by the page's script: measured, an object reply
  // crosses to the web process with its keys reordered, and the page relies
  // on fixed key orders (PrivateHostStatus, PrinterList).
  GObjectHandle<JSCValue> value(jsc_value_new_string(js, text.c_str()));
  webkit_script_message_reply_return_value(reply, value.get());
}

// Takes its own references to the reply and the context, since a command may answer from a worker
// long after on_message has returned. The shared pointers let copies of the sink and the posted
// task hold the same references.
Responder::Sink reply_sink(WebKitScriptMessageReply* reply, JSCContext* js) {
  auto shared_reply = std::make_shared<ReplyHandle>(webkit_script_message_reply_ref(reply));
  auto shared_js = std::make_shared<GObjectHandle<JSCContext>>(JSC_CONTEXT(g_object_ref(js)));
  return [shared_reply, shared_js](Reply answer) {
    if (on_main_thread()) {
      send_reply(shared_reply->get(), shared_js->get(), answer);
      return;
    }
    // The answer moves into the task, so nothing in it depends on the worker's stack once this
    // returns.
    post_to_main_loop([shared_reply, shared_js, answer = std::move(answer)] {
      send_reply(shared_reply->get(), shared_js->get(), answer);
    });
  };
}

// The message is pasted into the script as an expression, so `json` must already be valid JSON
// text: id 7, index 0 and {"a":1} end in deliver(7,0,{"a":1}). The && guard makes the script do
// nothing in a page that has no bridge object.
std::function<void(std::uint64_t, std::uint64_t, std::string)> channel_sink(std::shared_ptr<WebViewRef> view) {
  return [view](std::uint64_t id, std::uint64_t index, std::string json) {
    std::string script = "window.__VELLUMO_BRIDGE__&&window.__VELLUMO_BRIDGE__.deliver(" + std::to_string(id) +
                         "," + std::to_string(index) + "," + json + ");";
    auto run = [view, script = std::move(script)] {
      webkit_web_view_evaluate_javascript(view->get(), script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                          nullptr);
    };
    // Posting from every thread keeps one queue, so messages leave in order.
    post_to_main_loop(std::move(run));
  };
}

// Runs on the main thread for each message to the bridge handler. Returning TRUE tells WebKit that
// the reply is taken care of, even when the answer is sent later.
gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto* window = static_cast<WindowState*>(data);
  Responder responder(reply_sink(reply, jsc_value_get_context(value)));

  Handle<char, g_free> raw_json(jsc_value_to_json(value, 0));
  // With exceptions off, unparsable text gives a discarded value and a missing text gives null;
  // neither is an object, so both end in the malformed answer below.
  nlohmann::json message = raw_json ? nlohmann::json::parse(raw_json.get(), nullptr, false) : nlohmann::json();
  auto cmd = message.is_object() ? message.find("cmd") : message.end();
  if (!message.is_object() || cmd == message.end() || !cmd->is_string()) {
    responder.reject("Malformed bridge message.");
    return TRUE;
  }

  Invoke call;
  call.command = cmd->get<std::string>();
  // A "bytes" array takes precedence over "args". An element that is not an unsigned number
  // becomes 0, and a larger one keeps its low eight bits, so 300 becomes 44.
  if (auto bytes = message.find("bytes"); bytes != message.end() && bytes->is_array()) {
    std::vector<std::uint8_t> raw;
    raw.reserve(bytes->size());
    for (const auto& b : *bytes) raw.push_back(static_cast<std::uint8_t>(b.is_number_unsigned() ? b.get<unsigned>() : 0));
    call.payload.raw = std::move(raw);
    call.payload.args = nullptr;
  } else if (auto args = message.find("args"); args != message.end()) {
    call.payload.args = std::move(*args);
  }
  // The address comes from the view and not from the message, because route_call decides admission
  // by it. It can be null, which becomes an empty string.
  const char* uri = webkit_web_view_get_uri(window->view->get());
  call.caller.window_label = window->label;
  call.caller.uri = uri == nullptr ? "" : uri;
  call.caller.native = window->view;
  call.caller.channel_sink = channel_sink(window->view);
  call.app = AppHandle(window->core);
  call.responder = std::move(responder);
  route_call(*window->routes, std::move(call));
  return TRUE;
}

}  // namespace

GObjectHandle<WebKitUserContentManager> create_bridge(const std::shared_ptr<WindowState>& window) {
  GObjectHandle<WebKitUserContentManager> ucm(webkit_user_content_manager_new());
  const std::string name(BRIDGE_HANDLER);
  webkit_user_content_manager_register_script_message_handler_with_reply(ucm.get(), name.c_str(), nullptr);
  // The signal's detail is the handler's name, so on_message sees no messages meant for the
  // first-view handler.
  const std::string signal = "script-message-with-reply-received::" + name;
  // The window state outlives the manager: both live until the process ends.
  g_signal_connect(ucm.get(), signal.c_str(), G_CALLBACK(on_message), window.get());

  // Added at document start, so the bridge exists before the page's own scripts run, and to the
  // top frame only: embedded frames do not get it.
  const std::string source(bridge_script());
  Handle<WebKitUserScript, webkit_user_script_unref> script(
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  webkit_user_content_manager_add_script(ucm.get(), script.get());

  // This handler is registered without a reply: the message's arrival alone shows the window, and
  // its value is ignored.
  const std::string first_view(FIRST_VIEW_HANDLER);
  webkit_user_content_manager_register_script_message_handler(ucm.get(), first_view.c_str());
  g_signal_connect(ucm.get(), ("script-message-received::" + first_view).c_str(),
                   G_CALLBACK(+[](WebKitUserContentManager*, JSCValue*, gpointer data) {
                     show_window(*static_cast<WindowState*>(data));
                   }),
                   window.get());
  const std::string first_view_source(first_view_script());
  Handle<WebKitUserScript, webkit_user_script_unref> first_view_user_script(
      webkit_user_script_new(first_view_source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  webkit_user_content_manager_add_script(ucm.get(), first_view_user_script.get());
  return ucm;
}

}  // namespace vellumo::shell
