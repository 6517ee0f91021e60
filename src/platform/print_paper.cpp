#include "platform/print_paper.hpp"

#include <charconv>
#include <cmath>

namespace vellumo::platform {

namespace {

std::string points(double pt) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, pt, std::chars_format::fixed, 4);
  return ec == std::errc() ? std::string(buf, end) + "pt" : "0pt";
}

}  // namespace

Status check_paper_size(PaperSize paper) {
  const auto usable = [](double mm) { return std::isfinite(mm) && mm > 0 && mm <= MAX_PAPER_MM; };
  if (!usable(paper.width_mm) || !usable(paper.height_mm)) {
    return fail("The paper size must be a positive number of millimetres.");
  }
  return {};
}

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

}  // namespace vellumo::platform
