#include "platform/cups_printers.hpp"

#include <cups/cups.h>

#include <cstdio>

#include "platform/native_commands.hpp"
#include "platform/paper_names.hpp"

namespace vellumo::platform {
namespace {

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
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::optional<CupsLookupFailure> failure;
  // "Not found" only says there are no queues; anything above the success
  // codes means the server could not be asked. CUPS reports a server it
  // cannot connect to as "service unavailable" with the socket's errno text.
  const ipp_status_t status = cupsLastError();
  if (count == 0 && status > IPP_STATUS_OK_EVENTS_COMPLETE && status != IPP_STATUS_ERROR_NOT_FOUND) {
    const char* text = cupsLastErrorString();
    failure = CupsLookupFailure{status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE,
                                text && *text ? text : ippErrorString(status)};
    // The user reads the plain sentence; the system's own text stays here.
    std::fprintf(stderr, "list_printers: CUPS could not be asked (%s): %s\n", ippErrorString(status),
                 failure->detail.c_str());
  }
  std::vector<CupsDestination> copied = copy_destinations(dests, count);
  cupsFreeDests(count, dests);
  return printer_list_from_cups(copied, failure);
}

}  // namespace vellumo::platform
