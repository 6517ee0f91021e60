#pragma once

// Printing the page of a web view on the paper the page was laid out for.
// WebKitGTK ignores CSS @page size and margins, so the paper is set natively.
// Main thread only.

#include <functional>
#include <optional>
#include <string>

#include "common/result.hpp"
#include "platform/print_paper.hpp"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitPrintOperation WebKitPrintOperation;

namespace vellumo::shell {

// Runs a print operation on `view` with that paper (A4 when none), portrait,
// all margins 0, through the print dialog. `done` is called exactly once, on
// the main thread, when the dialog was closed or the job handed to the
// printer (ok), or with the print operation's error text. A paper that
// platform::check_paper_size refuses is answered with its error, unprinted.
void print_web_view(WebKitWebView* view, std::optional<platform::PaperSize> paper, std::function<void(Status)> done);

// Where a print goes: the print dialog, or straight into a PDF file through
// GTK's "Print to File" backend with no dialog (tests, unattended runs).
struct PrintToPdf {
  std::string path;  // absolute file path
};

// The same print on an operation someone else made: the view's "print"
// signal hands one over for window.print(); handle it with this (A4, margins
// 0) inside the handler and return TRUE so WebKit opens no dialog of its own.
// Needs install_print_margins on the view.
void run_print_operation(WebKitPrintOperation* operation, std::optional<platform::PaperSize> paper,
                         std::optional<PrintToPdf> target, std::function<void(Status)> done);

// Call once when the view is made. window.print() reaches the "print" signal
// while the page's script waits, too early for a per-print style sheet to be
// in force, so the A4 margins of page_margin_css are installed for the
// view's lifetime; a print with other paper lays its own sheet over them for
// that print, and a print on A4 uses them as they are.
void install_print_margins(WebKitWebView* view);

// print_web_view into a PDF file, no dialog.
void print_web_view_to_pdf(WebKitWebView* view, std::optional<platform::PaperSize> paper, PrintToPdf target,
                           std::function<void(Status)> done);

}  // namespace vellumo::shell
