#include <cstring>
#include <filesystem>

#include "shell/print.hpp"
#include "shell/webkit.impl.hpp"

namespace vellumo::shell {

// GL here would be Mesa's software rasteriser: a machine without a DRM render
// node has no GPU for WebKit to use, and LIBGL_ALWAYS_SOFTWARE asks for the
// rasteriser outright. Measured under Xvfb with llvmpipe: composited drawing
// showed the first picture 2.2 s after launch with the web process at 310 MiB;
// drawing without GL, 0.6 s and 190 MiB.
bool gl_is_software() {
  const char* forced = g_getenv("LIBGL_ALWAYS_SOFTWARE");
  if (forced != nullptr && *forced != '\0' && std::strcmp(forced, "0") != 0) return true;
  std::error_code ec;
  for (const auto& node : std::filesystem::directory_iterator("/dev/dri", ec)) {
    if (node.path().filename().string().starts_with("renderD")) return false;
  }
  return true;
}

namespace {

bool navigation_allowed(std::string_view uri) {
  // The page never leaves its own origin; a dropped file would otherwise
  // replace it with a file:// page. Blank documents carry no content.
  return is_local_page(uri) || uri == "about:blank" || uri == "about:srcdoc";
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      if (uri == nullptr || !navigation_allowed(uri)) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      return FALSE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      // One window only; links to the web go through open_external_url.
      webkit_policy_decision_ignore(decision);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

WebKitWebView* create_web_view(WebKitWebContext* context, WebKitUserContentManager* ucm, bool automation,
                               const std::shared_ptr<WindowState>& window) {
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", ucm,
                                            "is-controlled-by-automation", automation ? TRUE : FALSE, nullptr));
  if (gl_is_software()) {
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // The cheque renders are canvases three times the image's size; on the
    // software rasteriser a GL canvas is slower than drawing on the CPU.
    webkit_settings_set_enable_2d_canvas_acceleration(settings, FALSE);
    webkit_settings_set_enable_webgl(settings, FALSE);
  }
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  // WebDriver ends its session by closing the view; so does window.close().
  g_signal_connect(view, "close", G_CALLBACK(+[](WebKitWebView*, gpointer data) {
                     auto* state = static_cast<WindowState*>(data);
                     if (state->window != nullptr) gtk_widget_destroy(state->window);
                   }),
                   window.get());
  // window.print() prints on A4 with zero margins through the same code as
  // the print command, instead of WebKit's dialog with its own margins. The
  // operation WebKit hands over is run inside the handler, so window.print()
  // returns only when printing has ended and the page cannot clear its deck
  // under a running print. The margins must already be in force then: the
  // page's script is blocked, too late for a per-print style sheet.
  install_print_margins(view);
  g_signal_connect(view, "print",
                   G_CALLBACK(+[](WebKitWebView*, WebKitPrintOperation* operation, gpointer) -> gboolean {
                     run_print_operation(operation, std::nullopt, std::nullopt, [](Status) {});
                     return TRUE;
                   }),
                   nullptr);
  return view;
}

}  // namespace vellumo::shell
