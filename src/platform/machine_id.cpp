/*
 * Derives a stable device id from the system's machine id. get_machine_id gives the candidate
 * files in order of preference, machine_id_from_files reads them, parse_machine_id turns the text
 * into 16 bytes, and app_specific_machine_id hashes those into the answer. A missing or unfilled
 * file leads on to the next, but an unreadable or malformed one ends the search with an error.
 */
#include "platform/machine_id.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "common/percent_decode.hpp"
#include "platform/native_commands.hpp"

namespace vellumo::platform {
std::string app_specific_machine_id(const Id128& machine, const Id128& app) {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int mac_len = 0;
  // The machine id is the key and the application id the message; swapping them would change every
  // device id. SHA-256 fills 32 bytes, of which the loop below writes out the first 16.
  HMAC(EVP_sha256(), machine.data(), static_cast<int>(machine.size()), app.data(), app.size(), mac, &mac_len);
  // UUID version 4, variant 1, as systemd marks its app-specific ids.
  mac[6] = static_cast<unsigned char>((mac[6] & 0x0F) | 0x40);
  // Keeps the low six bits and sets the top two to binary 10, so 0xFF becomes 0xBF and 0x00
  // becomes 0x80.
  mac[8] = static_cast<unsigned char>((mac[8] & 0x3F) | 0x80);
  static constexpr char digits[] = "0123456789abcdef";
  std::string out = "linux-";
  for (int i = 0; i < 16; ++i) {
    out += digits[mac[i] >> 4];
    out += digits[mac[i] & 0x0F];
  }
  return out;
}

Result<Id128> parse_machine_id(std::string_view content) {
  // Only one newline is dropped: a "\r\n" ending leaves 33 characters and fails the length test.
  if (content.ends_with('\n')) content.remove_suffix(1);
  Id128 id{};
  if (content.size() != 32) return fail("it does not hold 32 hexadecimal digits");
  for (std::size_t i = 0; i < 16; ++i) {
    const int hi = hex_value(content[2 * i]);
    const int lo = hex_value(content[2 * i + 1]);
    if (hi < 0 || lo < 0) return fail("it does not hold 32 hexadecimal digits");
    id[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return id;
}

Result<std::string> machine_id_from_files(const std::vector<std::filesystem::path>& candidates) {
  for (const auto& path : candidates) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      if (errno == ENOENT || errno == ENOTDIR) continue;
      return fail("Failed to read machine id: " + path.string() + ": " + std::strerror(errno));
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) return fail("Failed to read machine id: " + path.string() + ": read error");
    const std::string text = content.str();
    // Checked before parsing, because parse_machine_id would turn such content into an error and
    // the next candidate would not be tried.
    if (text.empty() || text == "\n" || text.starts_with("uninitialized")) continue;
    auto id = parse_machine_id(text);
    if (!id) return fail("Failed to read machine id: " + path.string() + ": " + id.error().message);
    return app_specific_machine_id(*id, MACHINE_ID_APP_KEY);
  }
  return fail("Machine id was not found.");
}

Result<std::string> get_machine_id() {
  return machine_id_from_files({"/etc/machine-id", "/var/lib/dbus/machine-id"});
}

}  // namespace vellumo::platform
