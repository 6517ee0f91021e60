#pragma once

// Opt-in: the native web view behind a call, for the few commands that must
// drive WebKit themselves (printing). Main thread only. Null for a caller
// without a view (tests).

#include "shell/invoke.hpp"

typedef struct _WebKitWebView WebKitWebView;

namespace vellumo::shell {

WebKitWebView* native_web_view(const CallerView& caller);

}  // namespace vellumo::shell
