/*
 * Asks the system for the host name and passes the raw bytes to device_name_from_hostname, which
 * cleans them without a system call of its own.
 */
#include "platform/device_name.hpp"

#include <cerrno>
#include <cstring>

#include <unistd.h>

#include "platform/native_commands.hpp"
#include "platform/text.hpp"

namespace vellumo::platform {

Result<std::string> device_name_from_hostname(std::string_view raw) {
  const std::string decoded = decode_utf8_lossy(raw);
  const std::string_view name = trim_unicode(decoded);
  if (name.empty()) return fail("Device name was empty.");
  return std::string(name);
}

Result<std::string> get_device_name() {
  // HOST_NAME_MAX is 64 on Linux; a larger buffer keeps truncation out.
  char buf[256] = {};
  // Offering one byte less than the buffer holds keeps the last zero in place, so the text ends
  // even if a name were cut short.
  if (gethostname(buf, sizeof buf - 1) != 0) {
    return fail(std::string("Failed to read device name: ") + std::strerror(errno));
  }
  return device_name_from_hostname(buf);
}

}  // namespace vellumo::platform
