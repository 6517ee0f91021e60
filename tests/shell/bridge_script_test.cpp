// The page-side scripts, run in a bare JavaScriptCore context with stand-ins
// for WebKit's message handlers: the bridge's envelopes, its plain-string
// rejections and the ordering of channel messages; the first-view signal.

#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include <string>

#include "shell/bridge_script.hpp"
#include "shell/first_view_script.hpp"

namespace {

// The script's value as text; an exception fails the test.
std::string evaluate(JSCContext* context, const std::string& source) {
  // A length of -1 marks the source as NUL-terminated. The returned value belongs to this
  // function, so it is released below once its text has been copied out.
  JSCValue* value = jsc_context_evaluate(context, source.c_str(), -1);
  // An exception stays set on the context until it is cleared. The message is read first because
  // it belongs to the exception, and clearing it keeps the next evaluate on the same context from
  // reporting it again. ADD_FAILURE marks the test failed but does not leave the function.
  if (JSCException* e = jsc_context_get_exception(context)) {
    ADD_FAILURE() << jsc_exception_get_message(e);
    jsc_context_clear_exception(context);
  }
  char* text = jsc_value_to_string(value);
  std::string out = text ? text : "";
  g_free(text);
  g_object_unref(value);
  return out;
}

// Each test gets its own context, so `sent` starts empty and channel numbering starts afresh. The
// expected "__CHANNEL__:1" below depends on that.
class BridgeScript : public testing::Test {
 protected:
  void SetUp() override {
    context_ = jsc_context_new();
    // The handler answers with whatever reply the test put in `nextReply`.
    run(R"JS(
      var window = globalThis;
      var sent = [];
      var nextReply = '{"ok":null}';
      window.webkit = { messageHandlers: { vellumo: { postMessage(m) { sent.push(m); return Promise.resolve(nextReply); } } } };
    )JS");
    run(std::string(vellumo::shell::bridge_script()));
  }
  void TearDown() override { g_object_unref(context_); }

  std::string run(const std::string& source) { return evaluate(context_, source); }

  // Invokes and returns what the promise settled with, as JSON.
  std::string settle(const std::string& reply, const std::string& call) {
    // `reply` and `call` are pasted in as JavaScript source, which is why callers pass the
    // envelope with its single quotes. The promise reactions run as microtasks after this script
    // ends, so `settled` has to be read by a separate run. A promise that never settles reads as
    // "null".
    run("nextReply = " + reply + "; var settled = null;" + call +
        ".then((v) => { settled = { ok: v }; }, (e) => { settled = { rejected: e, type: typeof e }; });");
    return run("JSON.stringify(settled)");
  }

  JSCContext* context_ = nullptr;
};

}  // namespace

TEST_F(BridgeScript, ResolvesWithTheValueOfAnOkEnvelope) {
  EXPECT_EQ(settle(R"('{"ok":{"running":false,"lanAccess":false}}')", "__VELLUMO_BRIDGE__.invoke('private_server_status')"),
            R"({"ok":{"running":false,"lanAccess":false}})");
  // The call passed no arguments, yet the message carries an empty `args` object.
  EXPECT_EQ(run("JSON.stringify(sent[0])"), R"({"cmd":"private_server_status","args":{}})");
}

TEST_F(BridgeScript, RejectsWithThePlainErrorStringNotAnErrorObject) {
  // The `type` field tells a bare string from an Error, whose typeof would be "object".
  EXPECT_EQ(settle(R"('{"error":"Command nope not found"}')", "__VELLUMO_BRIDGE__.invoke('nope', {})"),
            R"({"rejected":"Command nope not found","type":"string"})");
}

TEST_F(BridgeScript, SendsByteArraysAsRawPayloadsAndChannelsAsTheirReference) {
  settle(R"('{"ok":null}')", "__VELLUMO_BRIDGE__.invoke('a', new Uint8Array([1, 2, 255]))");
  // A typed array would stringify as {"0":1,"1":2,"2":255}, so this text shows the bytes were
  // posted as a plain array.
  EXPECT_EQ(run("JSON.stringify(sent[0])"), R"({"cmd":"a","bytes":[1,2,255]})");
  settle(R"('{"ok":null}')",
         "__VELLUMO_BRIDGE__.invoke('plugin:updater|download_and_install', { rid: 3, onEvent: new __VELLUMO_BRIDGE__.Channel() })");
  // `sent` keeps growing within a test, so the second call is at index 1.
  EXPECT_EQ(run("JSON.stringify(sent[1])"),
            R"({"cmd":"plugin:updater|download_and_install","args":{"rid":3,"onEvent":"__CHANNEL__:1"}})");
}

TEST_F(BridgeScript, ChannelMessagesReachThePageInTheOrderSent) {
  run("var got = []; var ch = new __VELLUMO_BRIDGE__.Channel((m) => got.push(m.event));");
  // Message 2 arrives first and is held. Message 0 goes straight through, and message 1 then fills
  // the gap and releases 2 behind it.
  run("__VELLUMO_BRIDGE__.deliver(ch.id, 2, { event: 'Finished' });");
  run("__VELLUMO_BRIDGE__.deliver(ch.id, 0, { event: 'Started' });");
  EXPECT_EQ(run("got.join(',')"), "Started");
  run("__VELLUMO_BRIDGE__.deliver(ch.id, 1, { event: 'Progress' });");
  EXPECT_EQ(run("got.join(',')"), "Started,Progress,Finished");
  // No channel has the id 999. The message must be dropped without throwing, since an exception
  // would fail the test inside evaluate.
  run("__VELLUMO_BRIDGE__.deliver(999, 0, { event: 'Lost' });");
  EXPECT_EQ(run("got.length"), "3");
}

TEST_F(BridgeScript, ThePageCannotReplaceTheBridge) {
  // The assignment may throw or be silently ignored; the test accepts either, as long as `invoke`
  // is still there afterwards.
  run("try { window.__VELLUMO_BRIDGE__ = null; } catch (e) {}");
  EXPECT_EQ(run("typeof __VELLUMO_BRIDGE__.invoke"), "function");
}

TEST(FirstViewScript, PostsOnceWhenTheRootFirstHasContent) {
  JSCContext* context = jsc_context_new();
  auto run = [context](const std::string& source) { return evaluate(context, source); };
  // A document whose root gains children, and an observer the test fires.
  run(R"JS(
    var window = globalThis;
    var posted = 0;
    window.webkit = { messageHandlers: { vellumoFirstView: { postMessage() { posted += 1; } } } };
    var root = { childElementCount: 0 };
    var document = { getElementById: (id) => (id === 'root' ? root : null) };
    var observers = [];
    class MutationObserver {
      constructor(callback) { this.callback = callback; this.on = false; observers.push(this); }
      observe() { this.on = true; }
      disconnect() { this.on = false; }
    }
    var mutate = () => observers.filter((o) => o.on).forEach((o) => o.callback([]));
  )JS");
  run(std::string(vellumo::shell::first_view_script()));
  run("mutate(); mutate();");
  EXPECT_EQ(run("posted"), "0") << "the root is still empty";
  // The second mutate comes after the root has content, so a script that posted on each mutation
  // would count 2 here.
  run("root.childElementCount = 1; mutate(); mutate();");
  EXPECT_EQ(run("posted"), "1");
  run("root.childElementCount = 3; mutate();");
  EXPECT_EQ(run("posted"), "1") << "later renders post nothing";
  g_object_unref(context);
}
