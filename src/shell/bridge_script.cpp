/*
 * Holds the JavaScript that gives a page its frozen window.__VELLUMO_BRIDGE__ object. invoke posts
 * a command to the WebKit message handler and unwraps the envelope that comes back, while deliver
 * passes numbered messages to a Channel. The two sides meet in the channels map, which a Channel
 * enters when constructed and leaves on close.
 */
#include "shell/bridge_script.hpp"

namespace vellumo::shell {

// Native replies are envelopes in JSON text, {"ok": value} or
// {"error": "text"}: a reply
// sent as a native error reaches the page as an Error object, and the page
// tells plain-text rejections (command errors) apart from Error objects.
std::string_view bridge_script() {
  // The script does nothing if the bridge exists already or the page has no handler. Channel
  // indexes start at 0: when 1 arrives first it waits in early, and 0 then releases both, so a
  // missing index holds back all later ones. next advances before onmessage runs, so a callback
  // that throws is logged and its message is not repeated. Messages for a closed channel are
  // dropped. The JSON round trip in invoke turns a Channel among the arguments into text such as
  // "__CHANNEL__:1"; binary arguments skip it and go as an array of byte values.
  return R"JS((() => {
  if (window.__VELLUMO_BRIDGE__) return;
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.vellumo;
  if (!handler) return;
  const channels = new Map();
  let nextChannel = 1;

  class Channel {
    constructor(onmessage) {
      this.id = nextChannel++;
      this.onmessage = typeof onmessage === 'function' ? onmessage : () => {};
      this.next = 0;
      this.early = new Map();
      channels.set(this.id, this);
    }
    toJSON() { return '__CHANNEL__:' + this.id; }
    close() { channels.delete(this.id); }
  }

  // Messages may be evaluated out of order in theory; each carries its index
  // and is held back until those before it have been delivered.
  function deliver(id, index, message) {
    const channel = channels.get(id);
    if (!channel) return;
    channel.early.set(index, message);
    while (channel.early.has(channel.next)) {
      const m = channel.early.get(channel.next);
      channel.early.delete(channel.next);
      channel.next += 1;
      try { channel.onmessage(m); } catch (e) { console.error(e); }
    }
  }

  function invoke(cmd, args) {
    let message;
    if (args instanceof ArrayBuffer || ArrayBuffer.isView(args)) {
      const view = args instanceof ArrayBuffer ? new Uint8Array(args) : new Uint8Array(args.buffer, args.byteOffset, args.byteLength);
      message = { cmd: String(cmd), bytes: Array.from(view) };
    } else {
      message = { cmd: String(cmd), args: JSON.parse(JSON.stringify(args === undefined || args === null ? {} : args)) };
    }
    return handler.postMessage(message).then(
      (text) => {
        const reply = typeof text === 'string' ? JSON.parse(text) : text;
        if (reply && typeof reply === 'object' && typeof reply.error === 'string') throw reply.error;
        return reply && typeof reply === 'object' && 'ok' in reply ? reply.ok : null;
      },
      (error) => { throw String(error && error.message ? error.message : error); },
    );
  }

  Object.defineProperty(window, '__VELLUMO_BRIDGE__', {
    value: Object.freeze({ invoke, Channel, deliver }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();)JS";
}

}  // namespace vellumo::shell
