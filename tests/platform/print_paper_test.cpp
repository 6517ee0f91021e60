// The paper rule and the page-setup margins, without a display.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/print_paper.hpp"

namespace vellumo::platform {
namespace {

TEST(PaperSize, eachSideMustBeAFinitePositiveLengthUpToTheLargestSheet) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    PaperSize paper;
    bool usable;
  } cases[] = {
      {A4_PAPER, true},
      {{216, 356}, true},
      {{0.01, 0.01}, true},
      {{MAX_PAPER_MM, MAX_PAPER_MM}, true},
      {{1189, 841}, true},  // A0 on its side
      {{std::nextafter(MAX_PAPER_MM, inf), 100}, false},
      {{100, 6000}, false},
      {{10000, 100}, false},
      {{0, 356}, false},
      {{216, -1}, false},
      {{-0.0, 100}, false},
      {{nan, 100}, false},
      {{100, inf}, false},
      {{-inf, 100}, false},
  };
  for (const Case& c : cases) {
    const Status checked = check_paper_size(c.paper);
    EXPECT_EQ(static_cast<bool>(checked), c.usable) << c.paper.width_mm << " x " << c.paper.height_mm;
    if (!checked) {
      EXPECT_EQ(checked.error().message, "The paper size must be a positive number of millimetres.");
    }
  }
}

// The margins that keep WebKit's page cut on the box and its scale at 0.75
// pt per CSS pixel: the printable width is a whole number of pixels and the
// printable height the next whole pixel above the sheet's.
TEST(WebKitMargins, thePrintableAreaIsWholePixelsWideAndJustTallerThanTheSheet) {
  for (const PaperSize sheet : {PaperSize{216, 356}, PaperSize{210, 297}, PaperSize{203.2, 88.9}, PaperSize{100, 100}}) {
    const WebKitMargins m = webkit_margins(sheet);
    const double width_pt = sheet.width_mm / 25.4 * 72 - m.right_pt;
    const double height_pt = sheet.height_mm / 25.4 * 72 - m.bottom_pt;
    const double width_px = width_pt / 0.75, height_px = height_pt / 0.75;
    const double sheet_px = sheet.height_mm / 25.4 * 96;
    EXPECT_NEAR(width_px, std::round(sheet.width_mm / 25.4 * 96), 1e-9) << sheet.width_mm;
    EXPECT_GT(height_px, sheet_px) << sheet.height_mm;
    EXPECT_LT(height_px, sheet_px + 1.02) << sheet.height_mm;
    EXPECT_LE(m.bottom_pt, 0.0);
  }
  EXPECT_EQ(page_margin_css(PaperSize{216, 356}), "@page{margin:0 0.2835pt -0.3736pt 0 !important}");
}

}  // namespace
}  // namespace vellumo::platform
