/*
 * Derives a machine id and a device name from what Windows tools print. Child output passes
 * through the lossy decoder first, because trimming and word search need valid UTF-8. The id is
 * read from a finished child result, while the device name starts its own child through the
 * runner, and only when the given name is unusable.
 */
#include "platform/windows_identity.hpp"

#include "platform/text.hpp"

namespace vellumo::platform::windows {

std::vector<std::string> reg_query_machine_guid_argv() {
  return {"reg", "query", "HKLM\\SOFTWARE\\Microsoft\\Cryptography", "/v", "MachineGuid"};
}

std::optional<std::string> parse_reg_query_output(std::string_view stdout_text) {
  std::size_t pos = 0;
  // The test admits pos == size, so empty text or text ending in LF gives one last empty line
  // before the break.
  while (pos <= stdout_text.size()) {
    std::size_t end = stdout_text.find('\n', pos);
    const bool last = end == std::string_view::npos;
    if (last) end = stdout_text.size();
    std::string_view line = stdout_text.substr(pos, end - pos);
    if (!last && line.ends_with('\r')) line.remove_suffix(1);
    if (line.find("MachineGuid") != std::string_view::npos) {
      const std::string_view word = last_word(line);
      // A matching line with a shorter last word does not end the search; later lines are still
      // tried.
      if (word.size() >= 8) return "win-" + std::string(word);
    }
    if (last) break;
    pos = end + 1;
  }
  return std::nullopt;
}

Result<std::string> machine_id_from_reg(const ChildResult& reg) {
  static constexpr std::string_view prefix = "Failed to read Windows machine id: ";
  if (!reg) return fail(std::string(prefix) + reg.error().message);
  if (reg->exit_code != 0) {
    // The trimmed view points into a temporary, so it must be copied within this same expression.
    return fail(std::string(prefix) + std::string(trim_unicode(decode_utf8_lossy(reg->stderr_bytes))));
  }
  if (auto id = parse_reg_query_output(decode_utf8_lossy(reg->stdout_bytes))) return *id;
  return fail("Windows machine id was not found in registry output.");
}

Result<std::string> device_name(const std::optional<std::string>& computername, const ChildRunner& run) {
  // The strict check has to come before the trim, which could read past the end of a truncated
  // sequence.
  if (computername && !utf8_error(*computername)) {
    const std::string_view name = trim_unicode(*computername);
    if (!name.empty()) return std::string(name);
  }
  static constexpr std::string_view prefix = "Failed to read Windows device name: ";
  const ChildResult host = run({"hostname"});
  if (!host) return fail(std::string(prefix) + host.error().message);
  if (host->exit_code != 0) {
    return fail(std::string(prefix) + std::string(trim_unicode(decode_utf8_lossy(host->stderr_bytes))));
  }
  // Kept in a variable because name below is a view into it.
  const std::string out = decode_utf8_lossy(host->stdout_bytes);
  const std::string_view name = trim_unicode(out);
  if (name.empty()) return fail("Windows device name was empty.");
  return std::string(name);
}

}  // namespace vellumo::platform::windows
