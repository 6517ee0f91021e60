#include "platform/print_page.hpp"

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
  g_object_unref(job->operation);
  delete job;
  if (done) done(std::move(status));
}

void on_failed(WebKitPrintOperation*, GError* error, gpointer data) {
  auto* job = static_cast<PrintJob*>(data);
  if (!job->error) job->error = error && error->message ? error->message : "Printing failed.";
}

void on_finished(WebKitPrintOperation*, gpointer data) { finish(static_cast<PrintJob*>(data)); }

}  // namespace

Result<GtkPageSetup*> new_page_setup(std::optional<PaperSize> paper) {
  GtkPaperSize* size = nullptr;
  if (paper) {
    const auto usable = [](double mm) { return std::isfinite(mm) && mm > 0 && mm <= MAX_PAPER_MM; };
    if (!usable(paper->width_mm) || !usable(paper->height_mm)) {
      return fail("The paper size must be a positive number of millimetres.");
    }
    size = gtk_paper_size_new_custom("vellumo-page", "VELLUMO page", paper->width_mm, paper->height_mm, GTK_UNIT_MM);
  } else {
    size = gtk_paper_size_new(GTK_PAPER_NAME_A4);
  }
  GtkPageSetup* setup = gtk_page_setup_new();
  gtk_page_setup_set_paper_size(setup, size);
  gtk_paper_size_free(size);
  gtk_page_setup_set_orientation(setup, GTK_PAGE_ORIENTATION_PORTRAIT);
  gtk_page_setup_set_top_margin(setup, 0, GTK_UNIT_MM);
  gtk_page_setup_set_bottom_margin(setup, 0, GTK_UNIT_MM);
  gtk_page_setup_set_left_margin(setup, 0, GTK_UNIT_MM);
  gtk_page_setup_set_right_margin(setup, 0, GTK_UNIT_MM);
  return setup;
}

void run_print_operation(WebKitPrintOperation* operation, std::optional<PaperSize> paper,
                         std::optional<PrintToPdf> target, std::function<void(Status)> done) {
  auto setup = new_page_setup(paper);
  if (!setup) {
    if (done) done(fail(setup.error()));
    return;
  }
  webkit_print_operation_set_page_setup(operation, *setup);
  g_object_unref(*setup);

  auto* job = new PrintJob;
  job->operation = WEBKIT_PRINT_OPERATION(g_object_ref(operation));
  job->done = std::move(done);
  job->failed_handler = g_signal_connect(operation, "failed", G_CALLBACK(on_failed), job);
  job->finished_handler = g_signal_connect(operation, "finished", G_CALLBACK(on_finished), job);

  if (target) {
    GtkPrintSettings* settings = gtk_print_settings_new();
    gtk_print_settings_set_printer(settings, "Print to File");
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gchar* uri = g_filename_to_uri(target->path.c_str(), nullptr, nullptr);
    if (!uri) {
      g_object_unref(settings);
      job->error = "The PDF path must be absolute.";
      finish(job);
      return;
    }
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    g_free(uri);
    webkit_print_operation_set_print_settings(operation, settings);
    g_object_unref(settings);
    webkit_print_operation_print(operation);
    return;
  }

  GtkWidget* toplevel = nullptr;
  WebKitWebView* view = nullptr;
  g_object_get(operation, "web-view", &view, nullptr);
  if (view) {
    toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
    if (!GTK_IS_WINDOW(toplevel)) toplevel = nullptr;
    g_object_unref(view);
  }
  // The dialog runs modally; "finished" follows only when the user printed.
  const WebKitPrintOperationResponse response =
      webkit_print_operation_run_dialog(operation, toplevel ? GTK_WINDOW(toplevel) : nullptr);
  if (response == WEBKIT_PRINT_OPERATION_RESPONSE_CANCEL) finish(job);
}

void print_web_view(WebKitWebView* view, std::optional<PaperSize> paper, std::function<void(Status)> done) {
  WebKitPrintOperation* operation = webkit_print_operation_new(view);
  run_print_operation(operation, paper, std::nullopt, std::move(done));
  g_object_unref(operation);
}

void print_web_view_to_pdf(WebKitWebView* view, std::optional<PaperSize> paper, PrintToPdf target,
                           std::function<void(Status)> done) {
  WebKitPrintOperation* operation = webkit_print_operation_new(view);
  run_print_operation(operation, paper, std::move(target), std::move(done));
  g_object_unref(operation);
}

}  // namespace vellumo::platform
