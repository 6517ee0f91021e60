#pragma once

// The updater's work, apart from the bridge: check the release manifest,
// keep the offer under an id, and download, verify and install it. Safe to
// call from several threads; the plugin runs it on the shell's run time.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "shell/context.hpp"
#include "shell/plugins/minisign.hpp"
#include "shell/plugins/update_fetch.hpp"
#include "shell/plugins/update_manifest.hpp"

namespace vellumo::shell::updater {

struct UpdaterSettings {
  std::string endpoint;  // empty: the build has no update service
  MinisignPublicKey public_key;
  SemanticVersion running_version;
  std::filesystem::path install_target;
  bool allow_loopback_http = false;
};

// Reads the plugin entry {"endpoints": [url], "pubkey": base64 key file};
// without endpoints (absent or []) the settings name none.
Result<UpdaterSettings> read_updater_settings(const nlohmann::ordered_json& entry, SemanticVersion running_version,
                                              std::filesystem::path install_target, bool allow_loopback_http);

struct UpdateOffer {
  std::uint64_t rid = 0;
  std::string version;
  std::string body;
  std::optional<std::string> date;
  ReleasePackage package;
};

// {"event": "Started", "data": {"contentLength": n}} and so on, as the page reads them.
using UpdateEventSink = std::function<void(const nlohmann::ordered_json& event)>;

class UpdateService {
 public:
  explicit UpdateService(UpdaterSettings settings) : settings_(std::move(settings)) {}

  // Null unless the manifest offers a strictly newer version with a package
  // for this platform; null at once, without a request, when there is no
  // endpoint.
  Result<std::optional<UpdateOffer>> check();
  bool has_endpoint() const { return !settings_.endpoint.empty(); }

  // Started, Progress…, Finished are sent as the package arrives; the
  // signature is checked before anything is written; then the executable is
  // replaced. The offer is forgotten once installed.
  Status download_and_install(std::uint64_t rid, const UpdateEventSink& events);

  static nlohmann::ordered_json describe(const UpdateOffer& offer);

 private:
  UpdaterSettings settings_;
  std::mutex mutex_;
  std::uint64_t next_rid_ = 1;
  std::map<std::uint64_t, UpdateOffer> offers_;
};

}  // namespace vellumo::shell::updater
