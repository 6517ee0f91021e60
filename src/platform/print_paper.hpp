#pragma once

// The paper a page prints on, and the page-setup margins that make WebKitGTK
// print a page box of exactly that paper. Pure: the print operation itself is
// the shell's (shell/print.hpp).

#include <string>

#include "common/result.hpp"

namespace vellumo::platform {

struct PaperSize {
  double width_mm;
  double height_mm;
};

// What a print without a paper of its own is laid out for and printed on.
inline constexpr PaperSize A4_PAPER{210.0, 297.0};

// Larger than any sheet a printer feeds (A0 is 1189 mm): a typo, not paper.
inline constexpr double MAX_PAPER_MM = 5000.0;

// The one rule for a paper size: each side a finite number of millimetres
// above 0 and at most MAX_PAPER_MM, else "The paper size must be a positive
// number of millimetres."
Status check_paper_size(PaperSize paper);

// The page setup's margins that make WebKitGTK print a page box of exactly
// the sheet's size on one sheet at its true size (see print_paper.cpp); in
// points, the right one within ±0.4, the bottom one in (-0.76, 0]. They
// assume what the page's decks do: page boxes as wide as the sheet.
struct WebKitMargins {
  double right_pt = 0;
  double bottom_pt = 0;
};
WebKitMargins webkit_margins(PaperSize sheet);

// The same margins as a user style rule: "@page{margin:0 Rpt Bpt 0 !important}".
std::string page_margin_css(PaperSize sheet);

}  // namespace vellumo::platform
