#pragma once

// Native members of the shell (private). Only gtk.* and webkit.* files and
// this header touch GTK and WebKit.

#include <memory>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/builder.hpp"
#include "shell/handle.hpp"

namespace vellumo::shell {

template <class T>
using GObjectHandle = Handle<T, g_object_unref>;

class WebViewRef {
 public:
  explicit WebViewRef(WebKitWebView* view) : view_(WEBKIT_WEB_VIEW(g_object_ref(view))) {}
  WebKitWebView* get() const { return view_.get(); }

 private:
  GObjectHandle<WebKitWebView> view_;
};

// Everything one window needs while the application runs.
struct WindowState {
  std::shared_ptr<AppCore> core;
  std::shared_ptr<Routes> routes;
  std::string label;
  GtkWidget* window = nullptr;  // owned by GTK once shown
  std::shared_ptr<WebViewRef> view;
  bool shown = false;
};

// gtk.app.cpp: maps the window the first time it is called; later calls do
// nothing.
void show_window(WindowState& window);

// Posts to the GTK main loop; safe from any thread, never runs `fn` inline.
void post_to_main_loop(std::function<void()> fn);
bool on_main_thread();

// webkit.context.cpp: the web context with the page scheme, data dirs and
// automation switch.
GObjectHandle<WebKitWebContext> create_web_context(const std::shared_ptr<AppCore>& core, bool automation);

// webkit.bridge.cpp: the user content manager with the bridge installed for
// one window.
GObjectHandle<WebKitUserContentManager> create_bridge(const std::shared_ptr<WindowState>& window);

// webkit.webview.cpp: true when GL would be Mesa's software rasteriser; the
// window and the view then draw without GL.
bool gl_is_software();

// webkit.webview.cpp: the view with its navigation policy and print/close
// handlers.
WebKitWebView* create_web_view(WebKitWebContext* context, WebKitUserContentManager* ucm, bool automation,
                               const std::shared_ptr<WindowState>& window);

// webkit.script_engine.cpp: JavaScriptCore's process-wide set-up, once the
// main loop is first idle, before the page's first message needs it.
void warm_script_engine_when_idle();

// gtk.app.cpp
Result<int> run_application(std::shared_ptr<AppCore> core, std::shared_ptr<Routes> routes, SetupHook setup);

}  // namespace vellumo::shell
