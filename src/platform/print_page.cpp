#include "platform/print_page.hpp"

#include <charconv>
#include <cmath>
#include <memory>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace vellumo::platform {
namespace {

// Larger than any sheet a printer feeds (A0 is 1189 mm): a typo, not paper.
constexpr double MAX_PAPER_MM = 5000.0;

// One running operation; freed when it has answered.
struct PrintJob {
  WebKitPrintOperation* operation = nullptr;  // owned reference
  WebKitUserContentManager* content = nullptr;  // owned reference, when a sheet was added
  WebKitUserStyleSheet* margins_sheet = nullptr;
  std::optional<PrintToPdf> target;
  std::function<void(Status)> done;
  std::optional<std::string> error;
  gulong failed_handler = 0;
  gulong finished_handler = 0;
};

void finish(PrintJob* job) {
  Status status = job->error ? Status(fail(*job->error)) : Status{};
  std::function<void(Status)> done = std::move(job->done);
  g_signal_handler_disconnect(job->operation, job->failed_handler);
  g_signal_handler_disconnect(job->operation, job->finished_handler);
  if (job->content) {
    webkit_user_content_manager_remove_style_sheet(job->content, job->margins_sheet);
    webkit_user_style_sheet_unref(job->margins_sheet);
    g_object_unref(job->content);
  }
  g_object_unref(job->operation);
  delete job;
  if (done) done(std::move(status));
}

void on_failed(WebKitPrintOperation*, GError* error, gpointer data) {
  auto* job = static_cast<PrintJob*>(data);
  if (!job->error) job->error = error && error->message ? error->message : "Printing failed.";
}

void on_finished(WebKitPrintOperation*, gpointer data) { finish(static_cast<PrintJob*>(data)); }

std::string points(double pt) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, pt, std::chars_format::fixed, 4);
  return ec == std::errc() ? std::string(buf, end) + "pt" : "0pt";
}

}  // namespace

WebKitMargins webkit_margins(PaperSize sheet) {
  constexpr double PT_PER_PX = 0.75;  // CSS: 96 px and 72 pt make an inch
  const double width_px = sheet.width_mm / 25.4 * 96.0;
  const double height_px = sheet.height_mm / 25.4 * 96.0;
  const double width_pt = sheet.width_mm / 25.4 * 72.0;
  const double height_pt = sheet.height_mm / 25.4 * 72.0;
  // WebKit scales the page by the printable width over the document's width
  // in whole pixels (the page box's width, rounded); printing as wide as
  // that many pixels make keeps the scale at exactly 0.75 pt per px.
  const double document_px = std::round(width_px);
  WebKitMargins m;
  m.right_pt = width_pt - document_px * PT_PER_PX;
  // WebKit cuts pages floor(document width × printable height / printable
  // width) pixels tall, which is a pixel short of a page box that is a
  // fraction of a pixel tall: each box then spills onto a blank sheet. A
  // printable height of the next whole pixel (the margin below the sheet,
  // at most one pixel) lets the box fit; the sheet itself keeps its size.
  const double page_px = std::floor(height_px) + 1.0 + 0.01;
  m.bottom_pt = height_pt - page_px * PT_PER_PX;
  return m;
}

std::string page_margin_css(PaperSize sheet) {
  const WebKitMargins m = webkit_margins(sheet);
  return "@page{margin:0 " + points(m.right_pt) + " " + points(m.bottom_pt) + " 0 !important}";
}

Result<GtkPageSetup*> new_page_setup(std::optional<PaperSize> paper) {
  const PaperSize sheet = paper.value_or(PaperSize{210.0, 297.0});
  const auto usable = [](double mm) { return std::isfinite(mm) && mm > 0 && mm <= MAX_PAPER_MM; };
  if (!usable(sheet.width_mm) || !usable(sheet.height_mm)) {
    return fail("The paper size must be a positive number of millimetres.");
  }
  GtkPaperSize* size = paper ? gtk_paper_size_new_custom("vellumo-page", "VELLUMO page", sheet.width_mm,
                                                         sheet.height_mm, GTK_UNIT_MM)
                             : gtk_paper_size_new(GTK_PAPER_NAME_A4);
  GtkPageSetup* setup = gtk_page_setup_new();
  gtk_page_setup_set_paper_size(setup, size);
  gtk_paper_size_free(size);
  gtk_page_setup_set_orientation(setup, GTK_PAGE_ORIENTATION_PORTRAIT);
  const WebKitMargins m = webkit_margins(sheet);
  gtk_page_setup_set_top_margin(setup, 0, GTK_UNIT_POINTS);
  gtk_page_setup_set_left_margin(setup, 0, GTK_UNIT_POINTS);
  gtk_page_setup_set_right_margin(setup, m.right_pt, GTK_UNIT_POINTS);
  gtk_page_setup_set_bottom_margin(setup, m.bottom_pt, GTK_UNIT_POINTS);
  return setup;
}

namespace {

// Measured on WebKitGTK 2.50: reading "web-view" adds no reference (the
// operation itself holds the view weakly), so the result is borrowed and
// must not be unreferenced.
WebKitWebView* web_view_of(WebKitPrintOperation* operation) {
  WebKitWebView* view = nullptr;
  g_object_get(operation, "web-view", &view, nullptr);
  return view;
}

void start(PrintJob* job) {
  if (job->target) {
    GtkPrintSettings* settings = gtk_print_settings_new();
    gtk_print_settings_set_printer(settings, "Print to File");
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gchar* uri = g_filename_to_uri(job->target->path.c_str(), nullptr, nullptr);
    if (!uri) {
      g_object_unref(settings);
      job->error = "The PDF path must be absolute.";
      finish(job);
      return;
    }
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    g_free(uri);
    webkit_print_operation_set_print_settings(job->operation, settings);
    g_object_unref(settings);
    webkit_print_operation_print(job->operation);
    return;
  }
  GtkWindow* parent = nullptr;
  if (WebKitWebView* view = web_view_of(job->operation)) {
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
    if (GTK_IS_WINDOW(toplevel)) parent = GTK_WINDOW(toplevel);
  }
  // The dialog runs modally; "finished" follows only when the user printed.
  if (webkit_print_operation_run_dialog(job->operation, parent) == WEBKIT_PRINT_OPERATION_RESPONSE_CANCEL) {
    finish(job);
  }
}

// Sets up the operation and starts it; with `settle`, only once the web
// process has answered a script sent after the margin sheet, so the sheet is
// in force when the pages are cut. The print signal's operation cannot wait:
// the page's script is blocked in window.print() until the handler returns.
void run(WebKitPrintOperation* operation, std::optional<PaperSize> paper, std::optional<PrintToPdf> target,
         std::function<void(Status)> done, bool settle) {
  auto setup = new_page_setup(paper);
  if (!setup) {
    if (done) done(fail(setup.error()));
    return;
  }
  webkit_print_operation_set_page_setup(operation, *setup);
  g_object_unref(*setup);

  auto* job = new PrintJob;
  job->operation = WEBKIT_PRINT_OPERATION(g_object_ref(operation));
  job->target = std::move(target);
  job->done = std::move(done);
  job->failed_handler = g_signal_connect(operation, "failed", G_CALLBACK(on_failed), job);
  job->finished_handler = g_signal_connect(operation, "finished", G_CALLBACK(on_finished), job);

  WebKitWebView* view = web_view_of(operation);
  if (!view) {
    start(job);
    return;
  }
  // WebKit takes a page's CSS @page margins over the page setup's, and the
  // page's print styles say margin 0; a user sheet marked important is the
  // one rule that outranks them. It lives for this print only.
  job->content = WEBKIT_USER_CONTENT_MANAGER(g_object_ref(webkit_web_view_get_user_content_manager(view)));
  job->margins_sheet =
      webkit_user_style_sheet_new(page_margin_css(paper.value_or(PaperSize{210.0, 297.0})).c_str(),
                                  WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
  webkit_user_content_manager_add_style_sheet(job->content, job->margins_sheet);
  if (settle) {
    webkit_web_view_evaluate_javascript(
        view, "void 0", -1, nullptr, nullptr, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
          // The answer does not matter (a view whose page is gone makes the
          // print fail on its own, and that is reported).
          if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr)) {
            g_object_unref(value);
          }
          start(static_cast<PrintJob*>(data));
        },
        job);
  } else {
    start(job);
  }
}

}  // namespace

void run_print_operation(WebKitPrintOperation* operation, std::optional<PaperSize> paper,
                         std::optional<PrintToPdf> target, std::function<void(Status)> done) {
  run(operation, paper, std::move(target), std::move(done), false);
}

void print_web_view(WebKitWebView* view, std::optional<PaperSize> paper, std::function<void(Status)> done) {
  WebKitPrintOperation* operation = webkit_print_operation_new(view);
  run(operation, paper, std::nullopt, std::move(done), true);
  g_object_unref(operation);
}

void install_print_margins(WebKitWebView* view) {
  WebKitUserStyleSheet* sheet =
      webkit_user_style_sheet_new(page_margin_css(PaperSize{210.0, 297.0}).c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                  WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
  webkit_user_content_manager_add_style_sheet(webkit_web_view_get_user_content_manager(view), sheet);
  webkit_user_style_sheet_unref(sheet);
}

void print_web_view_to_pdf(WebKitWebView* view, std::optional<PaperSize> paper, PrintToPdf target,
                           std::function<void(Status)> done) {
  WebKitPrintOperation* operation = webkit_print_operation_new(view);
  run(operation, paper, std::move(target), std::move(done), true);
  g_object_unref(operation);
}

}  // namespace vellumo::platform
