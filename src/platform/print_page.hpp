#pragma once

// Printing the page of a web view on the paper the page was laid out for.
// WebKitGTK ignores CSS @page size and margins, so the paper is set natively.

#include <functional>
#include <optional>

#include "common/result.hpp"

typedef struct _WebKitWebView WebKitWebView;

namespace vellumo::platform {

struct PaperSize {
  double width_mm;
  double height_mm;
};

// Runs a print operation on `view` with that paper (A4 when none), portrait,
// all margins 0, through the print dialog. `done` is called exactly once, on
// the main thread, when the dialog was closed or the job handed to the
// printer (ok), or with the print operation's error text.
void print_web_view(WebKitWebView* view, std::optional<PaperSize> paper, std::function<void(Status)> done);

}  // namespace vellumo::platform
