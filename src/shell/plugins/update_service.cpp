/*
 * Runs an update from settings to installed program. read_updater_settings decodes and checks the
 * configuration; check fetches the manifest and stores an offer under a fresh id;
 * download_and_install takes that id, fetches the package into memory, verifies its signature and
 * only then replaces the executable. The mutex guards the offers and the id counter, and is not
 * held during network or disk work.
 */
#include "shell/plugins/update_service.hpp"

#include <string_view>

#include "common/base64.hpp"
#include "shell/plugins/update_install.hpp"
#include "shell/plugins/update_version.hpp"

namespace vellumo::shell::updater {

namespace {

// A manifest is a few hundred bytes; a package is this one executable with
// its page inside. Anything larger is not ours.
constexpr std::uint64_t kMaxManifestBytes = 1u << 20;
// 512 MiB, or 536,870,912 bytes; fetch keeps the whole package in memory, so this also bounds the
// size of that buffer.
constexpr std::uint64_t kMaxPackageBytes = 512ull << 20;

}  // namespace

Result<UpdaterSettings> read_updater_settings(const nlohmann::ordered_json& entry, SemanticVersion running_version,
                                              std::filesystem::path install_target, bool allow_loopback_http) {
  if (!entry.is_object()) return fail("The updater has no settings.");
  // No endpoints, or an empty list: this build has no update service.
  auto endpoints = entry.find("endpoints");
  // Absent and [] both mean no endpoint; a bare string or [5] is an error. Only the first element
  // is examined and used.
  const bool has_endpoint = endpoints != entry.end() && endpoints->is_array() && !endpoints->empty();
  // has_endpoint is tested before front(), which must not be called on an empty array.
  if (endpoints != entry.end() && (!endpoints->is_array() || (has_endpoint && !endpoints->front().is_string())))
    return fail("The updater's endpoints are not a list of URLs.");
  auto pubkey = entry.find("pubkey");
  if (pubkey == entry.end() || !pubkey->is_string()) return fail("The updater's settings have no public key.");
  // The configuration and the manifest carry the key file and the signature
  // file base64-encoded whole (comment lines included), so each fits in one
  // JSON text.
  auto key_file = decode_base64(pubkey->get<std::string>());
  if (!key_file) return fail("The updater's public key is not base64.");
  auto key = parse_minisign_public_key(*key_file);
  if (!key) return fail(key.error());
  UpdaterSettings settings;
  if (has_endpoint) settings.endpoint = endpoints->front().get<std::string>();
  settings.public_key = *key;
  settings.running_version = std::move(running_version);
  settings.install_target = std::move(install_target);
  settings.allow_loopback_http = allow_loopback_http;
  // Reached only after the key has parsed, so a bad public key is reported even by a build without
  // an endpoint.
  if (!has_endpoint) return settings;
  // Only the loopback flag matters to this check; the size and timeout are not read, so zeros will
  // do.
  if (auto allowed = check_update_url(settings.endpoint, {settings.allow_loopback_http, 0, 0}); !allowed)
    return fail(allowed.error());
  return settings;
}

Result<std::optional<UpdateOffer>> UpdateService::check() {
  if (!has_endpoint()) return std::optional<UpdateOffer>();
  // A manifest is small, so the whole transfer is limited to 30 seconds.
  auto body = fetch(settings_.endpoint, {settings_.allow_loopback_http, kMaxManifestBytes, 30});
  if (!body) return fail(body.error());
  auto manifest = parse_release_manifest(std::string_view(reinterpret_cast<const char*>(body->data()), body->size()));
  if (!manifest) return fail(manifest.error());
  if (!is_newer(manifest->version, settings_.running_version) || !manifest->package)
    return std::optional<UpdateOffer>();
  UpdateOffer offer;
  offer.version = manifest->version_text;
  offer.body = manifest->notes;
  offer.date = manifest->pub_date;
  offer.package = *manifest->package;
  std::lock_guard lock(mutex_);
  // Every successful check stores a new offer, even for the same version: the first gets id 1, the
  // next 2. Earlier ids stay valid until installed.
  offer.rid = next_rid_++;
  // The map takes a copy, with its id already set, before the original is moved out to the caller.
  offers_[offer.rid] = offer;
  return std::optional<UpdateOffer>(std::move(offer));
}

nlohmann::ordered_json UpdateService::describe(const UpdateOffer& offer) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["version"] = offer.version;
  out["body"] = offer.body;
  // The key is present even without a date, as an explicit null. The package's URL and signature
  // are not passed on.
  out["date"] = offer.date ? nlohmann::ordered_json(*offer.date) : nlohmann::ordered_json(nullptr);
  out["rid"] = offer.rid;
  return out;
}

Status UpdateService::download_and_install(std::uint64_t rid, const UpdateEventSink& events) {
  // A copy, so the lock can be released before the download and a concurrent check or install
  // cannot disturb the offer in use.
  UpdateOffer offer;
  {
    std::lock_guard lock(mutex_);
    auto it = offers_.find(rid);
    if (it == offers_.end()) return fail("The update is no longer available; check for updates again.");
    offer = it->second;
  }
  // The signature is read before the download, so a malformed one costs no transfer.
  auto signature_file = decode_base64(offer.package.signature);
  if (!signature_file) return fail("The update signature is not base64.");
  auto signature = parse_minisign_signature(*signature_file);
  if (!signature) return fail(signature.error());

  FetchObserver observer;
  // Capturing by reference works because fetch calls the observer only before it returns. With no
  // announced length, data is sent as an empty object.
  observer.started = [&](std::optional<std::uint64_t> length) {
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    if (length) data["contentLength"] = *length;
    events({{"event", "Started"}, {"data", data}});
  };
  observer.chunk = [&](std::size_t length) {
    events({{"event", "Progress"}, {"data", {{"chunkLength", length}}}});
  };
  // A timeout of 0 sets no limit on the total time, since a large package on a slow line may take
  // long; the stall detection still ends a dead transfer.
  auto package = fetch(offer.package.url, {settings_.allow_loopback_http, kMaxPackageBytes, 0}, observer);
  if (!package) return fail(package.error());
  // Marks the end of the transfer only: verification and installation follow and can still fail,
  // which the returned Status tells.
  events({{"event", "Finished"}});

  // The bytes verified are the same buffer that is installed next, so nothing can change on disk
  // between the two steps.
  if (auto verified = verify_minisign(settings_.public_key, *signature, *package); !verified)
    return fail(verified.error());
  if (auto installed = install_executable(settings_.install_target, *package); !installed) return installed;
  std::lock_guard lock(mutex_);
  // Reached only on success; after any failure above the offer stays, and the same id can be tried
  // again.
  offers_.erase(rid);
  return {};
}

}  // namespace vellumo::shell::updater
