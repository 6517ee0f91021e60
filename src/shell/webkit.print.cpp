#include <memory>

#include "shell/print.hpp"
#include "shell/webkit.impl.hpp"

namespace vellumo::shell {

namespace {

using platform::PaperSize;
using StyleSheetHandle = Handle<WebKitUserStyleSheet, webkit_user_style_sheet_unref>;

// One running operation, from its start until it has answered.
struct PrintJob {
  GObjectHandle<WebKitPrintOperation> operation;
  GObjectHandle<WebKitUserContentManager> content;  // when a margin sheet was added for this print
  StyleSheetHandle margins_sheet;
  std::optional<PrintToPdf> target;
  std::function<void(Status)> done;
  std::optional<std::string> error;
  gulong failed_handler = 0;
  gulong finished_handler = 0;

  ~PrintJob() {
    g_signal_handler_disconnect(operation.get(), failed_handler);
    g_signal_handler_disconnect(operation.get(), finished_handler);
    if (content) webkit_user_content_manager_remove_style_sheet(content.get(), margins_sheet.get());
  }
};

// The job's signal handlers and its script callback share one raw pointer;
// this takes it back and frees the job (handlers, sheet, references) before
// answering, so `done` may start the next print.
void finish(PrintJob* raw) {
  std::unique_ptr<PrintJob> job(raw);
  Status status = job->error ? Status(fail(*job->error)) : Status{};
  std::function<void(Status)> done = std::move(job->done);
  job.reset();
  if (done) done(std::move(status));
}

void on_failed(WebKitPrintOperation*, GError* error, gpointer data) {
  auto* job = static_cast<PrintJob*>(data);
  if (!job->error) job->error = error && error->message ? error->message : "Printing failed.";
}

void on_finished(WebKitPrintOperation*, gpointer data) { finish(static_cast<PrintJob*>(data)); }

StyleSheetHandle margin_sheet(PaperSize sheet) {
  return StyleSheetHandle(webkit_user_style_sheet_new(platform::page_margin_css(sheet).c_str(),
                                                      WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                      WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr));
}

// The margin rule install_print_margins put on a view for its lifetime.
constexpr const char* INSTALLED_MARGINS = "vellumo-print-margins";

// Whether the view's own margin sheet already says what a print on `sheet`
// needs. Adding or removing a user style sheet makes the web process restyle
// the whole document. Measured with a deck of 500 cheques still rendering
// when the dialog opened: the page drew no frame for 0.4–0.6 s at the print
// call with a sheet added, and no pause there without one.
bool margins_in_force(WebKitWebView* view, PaperSize sheet) {
  const auto* installed = static_cast<const char*>(g_object_get_data(G_OBJECT(view), INSTALLED_MARGINS));
  return installed != nullptr && platform::page_margin_css(sheet) == installed;
}

// A page setup of `sheet`, portrait, the top and left margins 0 and the other
// two from webkit_margins. Without a paper from the page the sheet is GTK's
// named A4, which a printer knows as its own.
GObjectHandle<GtkPageSetup> new_page_setup(PaperSize sheet, bool named_a4) {
  Handle<GtkPaperSize, gtk_paper_size_free> size(
      named_a4 ? gtk_paper_size_new(GTK_PAPER_NAME_A4)
               : gtk_paper_size_new_custom("vellumo-page", "VELLUMO page", sheet.width_mm, sheet.height_mm,
                                           GTK_UNIT_MM));
  GObjectHandle<GtkPageSetup> setup(gtk_page_setup_new());
  gtk_page_setup_set_paper_size(setup.get(), size.get());
  gtk_page_setup_set_orientation(setup.get(), GTK_PAGE_ORIENTATION_PORTRAIT);
  const platform::WebKitMargins m = platform::webkit_margins(sheet);
  gtk_page_setup_set_top_margin(setup.get(), 0, GTK_UNIT_POINTS);
  gtk_page_setup_set_left_margin(setup.get(), 0, GTK_UNIT_POINTS);
  gtk_page_setup_set_right_margin(setup.get(), m.right_pt, GTK_UNIT_POINTS);
  gtk_page_setup_set_bottom_margin(setup.get(), m.bottom_pt, GTK_UNIT_POINTS);
  return setup;
}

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
    Handle<gchar, g_free> uri(g_filename_to_uri(job->target->path.c_str(), nullptr, nullptr));
    if (!uri) {
      job->error = "The PDF path must be absolute.";
      finish(job);
      return;
    }
    GObjectHandle<GtkPrintSettings> settings(gtk_print_settings_new());
    gtk_print_settings_set_printer(settings.get(), "Print to File");
    gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri.get());
    webkit_print_operation_set_print_settings(job->operation.get(), settings.get());
    webkit_print_operation_print(job->operation.get());
    return;
  }
  GtkWindow* parent = nullptr;
  if (WebKitWebView* view = web_view_of(job->operation.get())) {
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
    if (GTK_IS_WINDOW(toplevel)) parent = GTK_WINDOW(toplevel);
  }
  // The dialog runs modally; "finished" follows only when the user printed.
  if (webkit_print_operation_run_dialog(job->operation.get(), parent) == WEBKIT_PRINT_OPERATION_RESPONSE_CANCEL) {
    finish(job);
  }
}

// Sets up the operation and starts it; with `settle` and a margin sheet of
// its own, only once the web process has answered a script sent after the
// sheet, so the sheet is in force when the pages are cut. The print signal's
// operation cannot wait: the page's script is blocked in window.print()
// until the handler returns.
void run(WebKitPrintOperation* operation, std::optional<PaperSize> paper, std::optional<PrintToPdf> target,
         std::function<void(Status)> done, bool settle) {
  const PaperSize sheet = paper.value_or(platform::A4_PAPER);
  if (Status usable = platform::check_paper_size(sheet); !usable) {
    if (done) done(std::move(usable));
    return;
  }
  webkit_print_operation_set_page_setup(operation, new_page_setup(sheet, !paper).get());

  auto job = std::make_unique<PrintJob>();
  job->operation = GObjectHandle<WebKitPrintOperation>(WEBKIT_PRINT_OPERATION(g_object_ref(operation)));
  job->target = std::move(target);
  job->done = std::move(done);
  job->failed_handler = g_signal_connect(operation, "failed", G_CALLBACK(on_failed), job.get());
  job->finished_handler = g_signal_connect(operation, "finished", G_CALLBACK(on_finished), job.get());

  WebKitWebView* view = web_view_of(operation);
  if (view && !margins_in_force(view, sheet)) {
    // WebKit takes a page's CSS @page margins over the page setup's, and the
    // page's print styles say margin 0; a user sheet marked important is the
    // one rule that outranks them. It lives for this print only.
    job->content = GObjectHandle<WebKitUserContentManager>(
        WEBKIT_USER_CONTENT_MANAGER(g_object_ref(webkit_web_view_get_user_content_manager(view))));
    job->margins_sheet = margin_sheet(sheet);
    webkit_user_content_manager_add_style_sheet(job->content.get(), job->margins_sheet.get());
  }
  // From here the callbacks hold the job; finish() frees it.
  PrintJob* running = job.release();
  // Without a sheet of its own there is nothing to wait for.
  if (!view || !settle || !running->content) {
    start(running);
    return;
  }
  webkit_web_view_evaluate_javascript(
      view, "void 0", -1, nullptr, nullptr, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        // The answer does not matter (a view whose page is gone makes the
        // print fail on its own, and that is reported).
        GObjectHandle<JSCValue> value(
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr));
        start(static_cast<PrintJob*>(data));
      },
      running);
}

void print_new_operation(WebKitWebView* view, std::optional<PaperSize> paper, std::optional<PrintToPdf> target,
                         std::function<void(Status)> done) {
  GObjectHandle<WebKitPrintOperation> operation(webkit_print_operation_new(view));
  run(operation.get(), paper, std::move(target), std::move(done), true);
}

}  // namespace

void run_print_operation(WebKitPrintOperation* operation, std::optional<PaperSize> paper,
                         std::optional<PrintToPdf> target, std::function<void(Status)> done) {
  run(operation, paper, std::move(target), std::move(done), false);
}

void print_web_view(WebKitWebView* view, std::optional<PaperSize> paper, std::function<void(Status)> done) {
  print_new_operation(view, paper, std::nullopt, std::move(done));
}

void print_web_view_to_pdf(WebKitWebView* view, std::optional<PaperSize> paper, PrintToPdf target,
                           std::function<void(Status)> done) {
  print_new_operation(view, paper, std::move(target), std::move(done));
}

void install_print_margins(WebKitWebView* view) {
  StyleSheetHandle sheet = margin_sheet(platform::A4_PAPER);
  webkit_user_content_manager_add_style_sheet(webkit_web_view_get_user_content_manager(view), sheet.get());
  g_object_set_data_full(G_OBJECT(view), INSTALLED_MARGINS, g_strdup(platform::page_margin_css(platform::A4_PAPER).c_str()),
                         g_free);
}

}  // namespace vellumo::shell
