#pragma once

// The release manifest the update endpoint answers:
//   {"version": "2.57.0", "notes": "...", "pub_date": "2026-12-01T00:00:00Z",
//    "platforms": {"linux-x86_64": {"url": "https://...", "signature": "<base64 minisign .sig file>"}}}

#include <optional>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "shell/context.hpp"

namespace vellumo::shell::updater {

struct ReleasePackage {
  std::string url;
  std::string signature;  // the minisign signature file, base64-encoded whole
};

struct ReleaseManifest {
  SemanticVersion version;
  std::string version_text;
  std::string notes;
  std::optional<std::string> pub_date;
  // Absent when the release has no package for this platform.
  std::optional<ReleasePackage> package;
};

// The manifest's key for the platform this program was built for.
std::string_view platform_key();

Result<ReleaseManifest> parse_release_manifest(std::string_view body, std::string_view platform = platform_key());

}  // namespace vellumo::shell::updater
