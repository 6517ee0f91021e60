#include "platform/cups_printers.hpp"

#include <cups/cups.h>

#include <cstdio>

#include "common/system_library.hpp"
#include "platform/native_commands.hpp"
#include "platform/paper_names.hpp"

namespace vellumo::platform {
namespace {

// libcups is opened on the first printer list, not linked: with its TLS,
// Kerberos and Avahi libraries the dynamic loader would map and relocate it
// before main on every launch (GTK's own print backend loads it only when it
// prints, too).
struct Cups {
  decltype(&cupsGetDests2) get_dests;
  decltype(&cupsFreeDests) free_dests;
  decltype(&cupsLastError) last_error;
  decltype(&cupsLastErrorString) last_error_string;
  decltype(&ippErrorString) error_string;
};

Result<Cups> open_cups() {
  auto library = open_system_library("libcups.so.2");
  if (!library) return fail(library.error());
  Cups cups{};
  for (Status bound : {resolve_symbol(*library, "cupsGetDests2", cups.get_dests),
                       resolve_symbol(*library, "cupsFreeDests", cups.free_dests),
                       resolve_symbol(*library, "cupsLastError", cups.last_error),
                       resolve_symbol(*library, "cupsLastErrorString", cups.last_error_string),
                       resolve_symbol(*library, "ippErrorString", cups.error_string)}) {
    if (!bound) return fail(bound.error());
  }
  return cups;
}

const std::string* option(const CupsDestination& dest, std::string_view key) {
  for (const auto& [k, v] : dest.options) {
    if (k == key) return &v;
  }
  return nullptr;
}

std::vector<CupsDestination> copy_destinations(const cups_dest_t* dests, int count) {
  std::vector<CupsDestination> out;
  out.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const cups_dest_t& d = dests[i];
    CupsDestination c;
    c.name = d.name ? d.name : "";
    if (d.instance) c.instance = d.instance;
    c.is_default = d.is_default != 0;
    for (int k = 0; k < d.num_options; ++k) {
      c.options.emplace_back(d.options[k].name ? d.options[k].name : "", d.options[k].value ? d.options[k].value : "");
    }
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace

PrinterInfo map_cups_destination(const CupsDestination& dest) {
  PrinterInfo p;
  p.name = dest.instance ? dest.name + "/" + *dest.instance : dest.name;
  p.is_default = dest.is_default;
  if (const std::string* state = option(dest, "printer-state")) {
    if (*state == "3") p.status = "Idle";
    if (*state == "4") p.status = "Printing";
    if (*state == "5") p.status = "Stopped";
  }
  if (const std::string* media = option(dest, "media"); media && !media->empty())
    p.paper_size = paper_display_name(*media);
  return p;
}

Result<nlohmann::ordered_json> printer_list_from_cups(const std::vector<CupsDestination>& dests,
                                                      const std::optional<CupsLookupFailure>& failure) {
  if (dests.empty() && failure) {
    if (failure->service_unavailable) return fail(std::string(PRINT_SERVICE_NOT_RUNNING));
    return fail("Failed to list printers: " + failure->detail);
  }
  std::vector<PrinterInfo> printers;
  printers.reserve(dests.size());
  for (const auto& d : dests) printers.push_back(map_cups_destination(d));
  return printer_list_json("Linux", printers, LINUX_PRINTER_NOTE);
}

Result<nlohmann::ordered_json> list_printers() {
  static const Result<Cups> opened = open_cups();
  if (!opened) return fail("Failed to list printers: " + opened.error().message);
  const Cups& cups = *opened;
  cups_dest_t* dests = nullptr;
  const int count = cups.get_dests(CUPS_HTTP_DEFAULT, &dests);
  std::optional<CupsLookupFailure> failure;
  // "Not found" only says there are no queues; anything above the success
  // codes means the server could not be asked. CUPS reports a server it
  // cannot connect to as "service unavailable" with the socket's errno text.
  const ipp_status_t status = cups.last_error();
  if (count == 0 && status > IPP_STATUS_OK_EVENTS_COMPLETE && status != IPP_STATUS_ERROR_NOT_FOUND) {
    const char* text = cups.last_error_string();
    failure = CupsLookupFailure{status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE,
                                text && *text ? text : cups.error_string(status)};
    // The user reads the plain sentence; the system's own text stays here.
    std::fprintf(stderr, "list_printers: CUPS could not be asked (%s): %s\n", cups.error_string(status),
                 failure->detail.c_str());
  }
  std::vector<CupsDestination> copied = copy_destinations(dests, count);
  cups.free_dests(count, dests);
  return printer_list_from_cups(copied, failure);
}

}  // namespace vellumo::platform
