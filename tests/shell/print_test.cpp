// Prints generated pages through a real WebKitWebView into PDF files and
// measures the result with poppler's pdfinfo and pdftoppm: the page count,
// each sheet's size in points and where the marks landed in millimetres.
// Runs under Xvfb (see CMakeLists.txt).

#include <gtest/gtest.h>

#include <cstdio>
#include <cmath>
#include <filesystem>
#include <limits>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/print.hpp"

namespace vellumo::shell {
namespace {

using platform::PaperSize;

constexpr double MM_PER_PT = 25.4 / 72.0;
// At this resolution a pixel is 25.4 / 150 = 0.169 mm wide, so the 0.5 mm tolerance used for marks
// is just under three pixels.
constexpr int RASTER_DPI = 150;

// Measured from the sheet's top-left corner. The same type describes a mark to be drawn and one
// found in the raster, so the two compare field by field.
struct Mark {
  double x_mm, y_mm, w_mm, h_mm;
};

struct Sheet {
  double width_pt, height_pt;
};

// Returns what the command printed and drops its exit status. A tool that is missing or fails
// shows up later, as no sheets or as a raster of width 0. The command goes through a shell, so
// callers put paths in quotes.
std::string run_capture(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  pclose(pipe);
  return out;
}

// Given a page range, pdfinfo prints one size line per page, and each match becomes a sheet in
// page order. The upper limit of 9999 only has to exceed the real page count. Unreadable output
// gives an empty list, which the callers' count checks catch.
std::vector<Sheet> pdf_sheets(const std::filesystem::path& pdf) {
  const std::string info = run_capture("pdfinfo -f 1 -l 9999 '" + pdf.string() + "' 2>&1");
  std::vector<Sheet> sheets;
  const std::regex line(R"(Page\s+\d+ size:\s+([0-9.]+) x ([0-9.]+) pts)");
  for (std::sregex_iterator it(info.begin(), info.end(), line), end; it != end; ++it) {
    sheets.push_back({std::stod((*it)[1]), std::stod((*it)[2])});
  }
  return sheets;
}

// A grey-scale raster of one page (binary PGM from pdftoppm).
struct Raster {
  // Width and height stay 0 when no file could be read, and expect_marks tests for that.
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
  // Rows are stored one after another from the top. The middle-grey threshold lets a half-covered
  // edge pixel fall to one side or the other, an error of about one pixel.
  bool dark(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] < 128; }
};

// Pages count from 1. With -singlefile the tool adds no page number of its own, so the output is
// exactly the prefix plus ".pgm".
Raster rasterize(const std::filesystem::path& pdf, int page, const std::filesystem::path& dir) {
  const std::filesystem::path prefix = dir / ("page" + std::to_string(page));
  run_capture("pdftoppm -r " + std::to_string(RASTER_DPI) + " -gray -singlefile -f " + std::to_string(page) +
              " -l " + std::to_string(page) + " '" + pdf.string() + "' '" + prefix.string() + "' 2>&1");
  std::ifstream in(prefix.string() + ".pgm", std::ios::binary);
  Raster r;
  std::string magic;
  int maxval = 0;
  in >> magic >> r.width >> r.height >> maxval;
  // One whitespace byte separates the header from the pixels. Reading exactly one matters, because
  // a pixel value can itself look like whitespace and must not be skipped.
  in.get();
  r.pixels.resize(static_cast<size_t>(r.width) * r.height);
  in.read(reinterpret_cast<char*>(r.pixels.data()), static_cast<std::streamsize>(r.pixels.size()));
  return r;
}

double px_to_mm(double px) { return px * 25.4 / RASTER_DPI; }
// Truncates to a whole pixel: 10 mm is 59.06, so 59, which px_to_mm turns back into 9.99 mm.
int mm_to_px(double mm) { return static_cast<int>(mm * RASTER_DPI / 25.4); }

// Bounding box, in mm, of the dark pixels within 4 mm around where `m`
// should be.
std::optional<Mark> find_mark(const Raster& r, const Mark& m) {
  // The search area is cut off at the sheet's edges. A mark at 3 mm would start the search at -1
  // mm, so it starts at pixel 0 instead.
  const int x0 = std::max(0, mm_to_px(m.x_mm - 4)), x1 = std::min(r.width, mm_to_px(m.x_mm + m.w_mm + 4));
  const int y0 = std::max(0, mm_to_px(m.y_mm - 4)), y1 = std::min(r.height, mm_to_px(m.y_mm + m.h_mm + 4));
  // The minimums start beyond the sheet and the maximums at -1, so the first dark pixel sets all
  // four, and a maxx still at -1 means none was found.
  int minx = r.width, miny = r.height, maxx = -1, maxy = -1;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (!r.dark(x, y)) continue;
      minx = std::min(minx, x), maxx = std::max(maxx, x), miny = std::min(miny, y), maxy = std::max(maxy, y);
    }
  }
  if (maxx < 0) return std::nullopt;
  // The maximums are the last dark pixels themselves, so the size needs the added one: a mark from
  // pixel 59 to 88 is 30 pixels wide.
  return Mark{px_to_mm(minx), px_to_mm(miny), px_to_mm(maxx + 1 - minx), px_to_mm(maxy + 1 - miny)};
}

// Counts over the whole sheet, unlike find_mark, so it also sees ink where no mark belongs.
std::size_t dark_pixels(const Raster& r) {
  std::size_t n = 0;
  for (unsigned char p : r.pixels) n += p < 128;
  return n;
}

// The page's print styles, reduced to what decides the sheets: one
// .print-page per sheet, a break after every page but the last.
std::string deck_html(double width_mm, double height_mm, const std::vector<std::vector<Mark>>& pages,
                      bool page_rule = true) {
  std::ostringstream html;
  html << "<!doctype html><html><head><style>";
  // Without this rule the page says nothing about its sheet, and the size has to come from the
  // print setup alone.
  if (page_rule) html << "@page{size:" << width_mm << "mm " << height_mm << "mm;margin:0}";
  // Each page box is positioned, so the marks' offsets count from their own sheet rather than from
  // the top of the document. A forced break after the last box could add an empty sheet and upset
  // the page counts.
  html
       << "html,body{margin:0;padding:0;background:#fff}"
       << ".print-page{box-sizing:border-box;width:" << width_mm << "mm;min-width:" << width_mm << "mm;height:" << height_mm
       << "mm;min-height:" << height_mm << "mm;margin:0;display:block;position:relative;overflow:hidden;"
       << "break-after:page;page-break-after:always;background:#fff}"
       << ".print-page:last-child{break-after:auto;page-break-after:auto}"
       << ".mark{position:absolute;background:#000}"
       << "</style></head><body><div class='print-deck'>";
  for (const auto& marks : pages) {
    html << "<div class='print-page'>";
    for (const Mark& m : marks) {
      html << "<div class='mark' style='left:" << m.x_mm << "mm;top:" << m.y_mm << "mm;width:" << m.w_mm
           << "mm;height:" << m.h_mm << "mm'></div>";
    }
    html << "</div>";
  }
  html << "</div></body></html>";
  return html.str();
}

class PrintPageTest : public ::testing::Test {
 protected:
  // gtk_init_check reports a missing display by returning false, where gtk_init would end the
  // process.
  static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display: run under xvfb-run"; }

  void SetUp() override {
    // The process id and test name keep runs in parallel processes apart. The directory is cleared
    // first in case an earlier run with the same name left files behind.
    dir_ = std::filesystem::temp_directory_path() /
           ("vellumo-print-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window_), 800, 600);
    view_ = WEBKIT_WEB_VIEW(webkit_web_view_new());
    // Done before any test loads its page, so each load happens with the margins already
    // installed.
    install_print_margins(view_);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    gtk_widget_show_all(window_);
  }

  void TearDown() override {
    // Destroying the window also destroys the view inside it, so view_ needs no release of its
    // own.
    gtk_widget_destroy(window_);
    std::filesystem::remove_all(dir_);
  }

  // Runs the main loop until `*flag` or 60 s.
  static void spin_until(const bool* flag) {
    // The monotonic clock counts microseconds. Nothing is returned on a timeout, so callers have
    // to check the flag or the result afterwards.
    const gint64 deadline = g_get_monotonic_time() + 60 * G_USEC_PER_SEC;
    while (!*flag && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, TRUE);
  }

  // A failed ASSERT only leaves this function, not the test that called it. Callers therefore wrap
  // the call in ASSERT_NO_FATAL_FAILURE.
  void load(const std::string& html) {
    bool loaded = false;
    const gulong id = g_signal_connect(view_, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, gpointer p) {
                                         if (e == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(p) = true;
                                       }),
                                       &loaded);
    webkit_web_view_load_html(view_, html.c_str(), "file:///");
    spin_until(&loaded);
    // The handler writes to a local variable, so it must be gone before this function returns; a
    // later load would otherwise write to a dead stack slot.
    g_signal_handler_disconnect(view_, id);
    ASSERT_TRUE(loaded);
  }

  Status print(std::optional<PaperSize> paper, const std::filesystem::path& pdf) {
    bool finished = false;
    // Starts as a failure, so a print that never calls back is reported as an error and not as a
    // default result.
    Status result = fail("print never answered");
    int calls = 0;
    print_web_view_to_pdf(view_, paper, PrintToPdf{pdf.string()}, [&](Status s) {
      result = std::move(s);
      ++calls;
      finished = true;
    });
    spin_until(&finished);
    // Also fails with 0 calls when the wait ran out.
    EXPECT_EQ(calls, 1);
    return result;
  }

  // Page i of the list is compared with sheet i + 1 of the PDF. Each mark is first looked for near
  // its place and measured, then the ink of the whole sheet is compared with the sum of the marks.
  void expect_marks(const std::filesystem::path& pdf, const std::vector<std::vector<Mark>>& pages) {
    for (std::size_t i = 0; i < pages.size(); ++i) {
      const Raster r = rasterize(pdf, static_cast<int>(i) + 1, dir_);
      ASSERT_GT(r.width, 0) << "page " << i + 1 << " did not rasterize";
      double expected_area = 0;
      for (const Mark& m : pages[i]) {
        // Adding up the areas assumes that the marks of one page do not overlap.
        expected_area += m.w_mm * m.h_mm;
        const auto found = find_mark(r, m);
        ASSERT_TRUE(found) << "page " << i + 1 << ": no mark near " << m.x_mm << ", " << m.y_mm << " mm";
        EXPECT_NEAR(found->x_mm, m.x_mm, 0.5) << "page " << i + 1;
        EXPECT_NEAR(found->y_mm, m.y_mm, 0.5) << "page " << i + 1;
        EXPECT_NEAR(found->w_mm, m.w_mm, 0.5) << "page " << i + 1;
        EXPECT_NEAR(found->h_mm, m.h_mm, 0.5) << "page " << i + 1;
      }
      // Nothing else is on the sheet: no mark of another page spilt over.
      const double area_px = expected_area * (RASTER_DPI / 25.4) * (RASTER_DPI / 25.4);
      EXPECT_NEAR(static_cast<double>(dark_pixels(r)), area_px, area_px * 0.15) << "page " << i + 1;
    }
  }

  std::filesystem::path dir_;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
};

TEST_F(PrintPageTest, threeChequePagesPrintOnExactlyThreeSheetsOfTheirSizeWithTheMarksInPlace) {
  // Some marks lie within a few millimetres of an edge, such as the one at 3, 345 on a sheet 356
  // mm high. An unwanted margin or scaling would move or clip those first.
  const std::vector<std::vector<Mark>> pages = {
      {{10, 12, 5, 5}, {200, 340, 6, 6}},
      {{100, 150, 8, 3}, {3, 345, 4, 4}},
      {{205, 5, 5, 5}, {50, 300, 10, 10}},
  };
  ASSERT_NO_FATAL_FAILURE(load(deck_html(216, 356, pages)));
  const auto pdf = dir_ / "cheques.pdf";
  Status s = print(PaperSize{216, 356}, pdf);
  ASSERT_TRUE(s) << s.error();
  const auto sheets = pdf_sheets(pdf);
  ASSERT_EQ(sheets.size(), 3u);
  for (const Sheet& sheet : sheets) {
    // 216 mm / 25.4 * 72 = 612.3 points, and 356 mm gives 1009.1.
    EXPECT_NEAR(sheet.width_pt, 612.3, 0.5);
    EXPECT_NEAR(sheet.height_pt, 1009.1, 0.5);
  }
  expect_marks(pdf, pages);
}

TEST_F(PrintPageTest, aPageWithoutAnAtPageRuleGetsTheSameSheets) {
  const std::vector<std::vector<Mark>> pages = {{{10, 12, 5, 5}, {200, 340, 6, 6}}, {{3, 345, 4, 4}}};
  // The last argument leaves out the @page rule, so only the PaperSize given to print can produce
  // the tall sheet.
  ASSERT_NO_FATAL_FAILURE(load(deck_html(216, 356, pages, false)));
  const auto pdf = dir_ / "plain.pdf";
  Status s = print(PaperSize{216, 356}, pdf);
  ASSERT_TRUE(s) << s.error();
  const auto sheets = pdf_sheets(pdf);
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_NEAR(sheets[1].height_pt, 1009.1, 0.5);
  expect_marks(pdf, pages);
}

TEST_F(PrintPageTest, aVoucherPagePrintsOnOneA4SheetWhenNoPaperIsGiven) {
  const std::vector<std::vector<Mark>> pages = {{{15, 20, 6, 6}, {190, 280, 8, 8}}};
  ASSERT_NO_FATAL_FAILURE(load(deck_html(210, 297, pages)));
  const auto pdf = dir_ / "voucher.pdf";
  Status s = print(std::nullopt, pdf);
  ASSERT_TRUE(s) << s.error();
  const auto sheets = pdf_sheets(pdf);
  ASSERT_EQ(sheets.size(), 1u);
  // A4 in points: 210 mm is 595.3 and 297 mm is 841.9.
  EXPECT_NEAR(sheets[0].width_pt, 595.3, 0.5);
  EXPECT_NEAR(sheets[0].height_pt, 841.9, 0.5);
  expect_marks(pdf, pages);
}

TEST_F(PrintPageTest, aPaperSizeThatIsNotPositiveFiniteMillimetresIsRefusedWithoutPrinting) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The last size is positive and finite but still refused with the same message, so there is an
  // upper limit as well, somewhere above the 356 mm that the other tests print.
  for (const PaperSize bad : {PaperSize{0, 356}, PaperSize{216, -1}, PaperSize{nan, 100}, PaperSize{100, inf},
                              PaperSize{6000, 100}}) {
    int calls = 0;
    Status result;
    print_web_view_to_pdf(view_, bad, PrintToPdf{(dir_ / "never.pdf").string()}, [&](Status s) {
      result = std::move(s);
      ++calls;
    });
    // The main loop has not run since the call, so the refusal must have been answered before
    // print_web_view_to_pdf returned.
    ASSERT_EQ(calls, 1);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "The paper size must be a positive number of millimetres.");
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "never.pdf"));
}

TEST_F(PrintPageTest, aRelativePdfPathIsAnErrorAnsweredOnce) {
  ASSERT_NO_FATAL_FAILURE(load(deck_html(210, 297, {{{15, 20, 6, 6}}})));
  int calls = 0;
  Status result;
  print_web_view_to_pdf(view_, std::nullopt, PrintToPdf{"relative.pdf"}, [&](Status s) {
    result = std::move(s);
    ++calls;
  });
  // Keeps the main loop going for half a second, whether or not the answer has come, so that a
  // late second answer would be counted. The timer removes itself after firing once.
  bool settled = false;
  g_timeout_add(500, +[](gpointer p) { *static_cast<bool*>(p) = true; return G_SOURCE_REMOVE; }, &settled);
  spin_until(&settled);
  EXPECT_EQ(calls, 1);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message, "The PDF path must be absolute.");
}

// The dialog path: the print dialog opens over the view's window; closing it
// answers the call once, as a success (the user chose not to print).
TEST_F(PrintPageTest, cancellingThePrintDialogAnswersOnceWithSuccess) {
  ASSERT_NO_FATAL_FAILURE(load(deck_html(216, 356, {{{10, 12, 5, 5}}})));
  // Shared with the timer below, whose callback is a plain function and can capture nothing.
  struct Watch {
    GtkWidget* owner;
    bool saw_dialog = false;
  } watch{window_};
  // The dialog appears at an unknown moment and may run a main loop of its own, so a repeating
  // timer looks for it; timers on the default context are dispatched from a nested loop too.
  const guint timer = g_timeout_add(
      100,
      +[](gpointer data) -> gboolean {
        auto* w = static_cast<Watch*>(data);
        GList* toplevels = gtk_window_list_toplevels();
        for (GList* it = toplevels; it; it = it->next) {
          if (GTK_IS_DIALOG(it->data) && gtk_widget_get_visible(GTK_WIDGET(it->data))) {
            // True only if the visible dialog is attached to the view's own window, so a dialog
            // without that parent would fail the check below.
            w->saw_dialog = gtk_window_get_transient_for(GTK_WINDOW(it->data)) == GTK_WINDOW(w->owner);
            gtk_dialog_response(GTK_DIALOG(it->data), GTK_RESPONSE_CANCEL);
          }
        }
        // Frees the list only; the windows in it are not owned here.
        g_list_free(toplevels);
        return G_SOURCE_CONTINUE;
      },
      &watch);
  bool finished = false;
  int calls = 0;
  Status result = fail("print never answered");
  print_web_view(view_, PaperSize{216, 356}, [&](Status s) {
    result = std::move(s);
    ++calls;
    finished = true;
  });
  spin_until(&finished);
  // The callback keeps asking to continue, so the timer is removed here, before `watch` goes out
  // of scope.
  g_source_remove(timer);
  EXPECT_TRUE(watch.saw_dialog);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(result) << result.error();
}

// Carries the target path into the signal handler and the outcome back out. It must outlive the
// print, so the test holds it while it waits for `finished`.
struct SignalPrint {
  std::string pdf;
  bool finished = false;
  int calls = 0;
  Status result = fail("print never answered");
};

// Gives the operation that WebKit prepared for window.print() to run_print_operation, with no
// paper size. Returning TRUE marks the signal as handled, so WebKit does not go on to show its own
// dialog.
gboolean on_print(WebKitWebView*, WebKitPrintOperation* operation, gpointer data) {
  auto* p = static_cast<SignalPrint*>(data);
  run_print_operation(operation, std::nullopt, PrintToPdf{p->pdf}, [p](Status s) {
    p->result = std::move(s);
    ++p->calls;
    p->finished = true;
  });
  return TRUE;
}

TEST_F(PrintPageTest, windowPrintThroughThePrintSignalPrintsOnA4WithTheSameSetup) {
  const std::vector<std::vector<Mark>> pages = {{{15, 20, 6, 6}, {190, 280, 8, 8}}, {{100, 100, 5, 5}}};
  ASSERT_NO_FATAL_FAILURE(load(deck_html(210, 297, pages)));
  SignalPrint p;
  p.pdf = (dir_ / "signal.pdf").string();
  const gulong id = g_signal_connect(view_, "print", G_CALLBACK(on_print), &p);
  // The script's own result is not wanted, so no callback is given; the end of the print is
  // learned from p.finished.
  webkit_web_view_evaluate_javascript(view_, "window.print()", -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  spin_until(&p.finished);
  g_signal_handler_disconnect(view_, id);
  // If the signal never came, the result still holds its initial "print never answered", and that
  // is the message shown.
  ASSERT_TRUE(p.result) << p.result.error();
  EXPECT_EQ(p.calls, 1);
  const auto sheets = pdf_sheets(p.pdf);
  ASSERT_EQ(sheets.size(), 2u);
  for (const Sheet& sheet : sheets) {
    EXPECT_NEAR(sheet.width_pt, 595.3, 0.5);
    EXPECT_NEAR(sheet.height_pt, 841.9, 0.5);
  }
  expect_marks(p.pdf, pages);
}

}  // namespace
}  // namespace vellumo::shell
