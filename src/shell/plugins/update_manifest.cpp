/*
 * Turns the update endpoint's JSON into a ReleaseManifest for one platform. The version and a
 * platforms object are required, while notes and date are optional. A release without an entry for
 * the platform parses successfully with no package, but an entry that exists must be complete.
 */
#include "shell/plugins/update_manifest.hpp"

#include <nlohmann/json.hpp>

namespace vellumo::shell::updater {

std::string_view platform_key() {
#if defined(__x86_64__)
  return "linux-x86_64";
#elif defined(__aarch64__)
  return "linux-aarch64";
#else
  // Still a usable key: a manifest that does not list it simply yields no package.
  return "linux-unknown";
#endif
}

namespace {

// Null for a member that is absent or not a string, so callers treat both alike. The pointer
// refers into the object and is valid only while that object lives.
const nlohmann::json* text_member(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? &*it : nullptr;
}

}  // namespace

Result<ReleaseManifest> parse_release_manifest(std::string_view body, std::string_view platform) {
  // With exceptions turned off, malformed text gives a discarded value instead of throwing.
  auto parsed = nlohmann::json::parse(body, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return fail("The update manifest is not a JSON object.");
  const auto* version = text_member(parsed, "version");
  if (!version) return fail("The update manifest has no version.");
  auto semantic = parse_semantic_version(version->get_ref<const std::string&>());
  if (!semantic) return fail("The update manifest's version is not a semantic version.");

  ReleaseManifest manifest;
  manifest.version = *semantic;
  manifest.version_text = version->get<std::string>();
  // Notes or a date of the wrong type are skipped, not treated as errors.
  if (const auto* notes = text_member(parsed, "notes")) manifest.notes = notes->get<std::string>();
  if (const auto* date = text_member(parsed, "pub_date")) manifest.pub_date = date->get<std::string>();

  auto platforms = parsed.find("platforms");
  if (platforms == parsed.end() || !platforms->is_object()) return fail("The update manifest lists no platforms.");
  auto entry = platforms->find(std::string(platform));
  // Leaves the package unset, which UpdateService::check reports as no update.
  if (entry == platforms->end()) return manifest;
  if (!entry->is_object()) return fail("The update manifest's platform entry is not an object.");
  const auto* url = text_member(*entry, "url");
  const auto* signature = text_member(*entry, "signature");
  if (!url || url->get_ref<const std::string&>().empty()) return fail("The update manifest's package has no URL.");
  // An unsigned package is refused here, before anything is downloaded.
  if (!signature || signature->get_ref<const std::string&>().empty())
    return fail("The update package is not signed.");
  manifest.package = ReleasePackage{url->get<std::string>(), signature->get<std::string>()};
  return manifest;
}

}  // namespace vellumo::shell::updater
