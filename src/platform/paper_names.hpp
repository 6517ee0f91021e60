#pragma once

// Paper sizes as people name them. CUPS reports a printer's paper as a PWG
// self-describing media name, "<class>_<size>_<width>x<height><unit>"
// ("iso_a4_210x297mm", "na_letter_8.5x11in"); the panel shows
// "A4, 210 × 297 mm" and "Letter, 8.5 × 11 in".

#include <string>
#include <string_view>

namespace vellumo::platform {

// The common name and the dimensions; a size without a common name reads as
// its own words ("om_small-photo_100x150mm" → "Small photo, 100 × 150 mm");
// text that is not a self-describing name comes back unchanged.
std::string paper_display_name(std::string_view media);

}  // namespace vellumo::platform
