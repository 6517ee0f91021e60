/*
 * Works out which device a request comes from and hands back that device's record or the error to
 * answer. The peer address and the x-device-id header are tried against the host's account record
 * first, then against the stored workstation records. A failed read passes the store's error on,
 * while an unknown or revoked device gets a refusal.
 */
#include "private_server/api/rules/require_workstation.hpp"

#include <openssl/crypto.h>

#include "private_server/database/resource_store.hpp"

namespace vellumo::api {

namespace {

constexpr const char* NOT_PAIRED = "This workstation is not paired with the Private host.";
constexpr const char* REMOVED = "This workstation has been removed from the Private host.";
constexpr const char* REGISTRATION_INVALID = "registration_invalid";
constexpr const char* DATABASE_CLOSED = "The private database is not open.";

// Byte for byte; CRYPTO_memcmp so the time taken does not tell how much of a
// guessed id matches.
bool same_id(std::string_view a, std::string_view b) {
  // The sizes are compared first because CRYPTO_memcmp takes a single length and would read past
  // the end of a shorter id.
  return a.size() == b.size() && (a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0);
}

}  // namespace

bool is_host_device(const std::optional<Json>& account, std::string_view device_id) {
  if (!account || !account->is_object()) return false;
  auto own = account->find("deviceId");
  return own != account->end() && own->is_string() && same_id(own->get_ref<const std::string&>(), device_id);
}

bool is_loopback_peer(const boost::asio::ip::address& peer) {
  if (peer.is_v4()) return peer.to_v4().is_loopback();
  const auto v6 = peer.to_v6();
  if (v6.is_loopback()) return true;
  return v6.is_v4_mapped() && boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, v6).is_loopback();
}

std::string device_id_from(const Headers& headers) {
  auto value = headers.first("x-device-id");
  if (!value) return {};
  for (char c : *value) {
    const auto byte = static_cast<unsigned char>(c);
    // Byte 9 is the tab. One bad byte voids the whole id instead of being dropped, so "ab"
    // followed by a control byte cannot turn into "ab".
    if (byte != 9 && (byte < 32 || byte > 126)) return {};
  }
  return std::string(*value);
}

GuardResult require_workstation(db::PrivateDatabase& database, const Headers& headers, bool peer_is_loopback) {
  const std::string device_id = device_id_from(headers);

  auto kept = db::current_host_account(database);
  if (!kept) return kept.error();
  const std::optional<Json>& account = **kept;
  // A true is_host_device implies that the optional holds a value, which makes `*account` valid
  // here.
  if (peer_is_loopback && is_host_device(account, device_id)) return *account;

  auto stored = db::get_resource(database, "workstation", device_id);
  if (!stored) return stored.error();
  if (!*stored) return Error{Errc::refused, NOT_PAIRED, REGISTRATION_INVALID};
  Json record = std::move(**stored);

  if (record.is_object()) {
    auto status = record.find("status");
    if (status != record.end() && status->is_string() && status->get_ref<const std::string&>() == "revoked") {
      return Error{Errc::refused, REMOVED, REGISTRATION_INVALID};
    }
    // The host's setting replaces whatever the workstation's record holds, and is erased when the
    // host has none, so a stale value in that record never reaches the caller. The change is made
    // to `record` alone and is not written back here.
    const Json* required = nullptr;
    if (account && account->is_object()) {
      auto found = account->find("safetyPasswordRequired");
      if (found != account->end()) required = &*found;
    }
    if (required) {
      record["safetyPasswordRequired"] = *required;
    } else {
      record.erase("safetyPasswordRequired");
    }
    // Pairing never stores a verifier in a workstation's record; should one be
    // there all the same, it does not leave the host.
    record.erase("safetyPasswordVerifier");
  }
  return record;
}

GuardResult require_workstation(const RouteContext& context) {
  if (!context.state.database) return fail(DATABASE_CLOSED);
  return require_workstation(*context.state.database, context.headers, is_loopback_peer(context.peer));
}

GuardResult require_host_device(const RouteContext& context) {
  if (!context.state.database) return fail(DATABASE_CLOSED);
  auto kept = db::current_host_account(*context.state.database);
  if (!kept) return kept.error();
  const std::optional<Json>& account = **kept;
  if (is_loopback_peer(context.peer) && is_host_device(account, device_id_from(context.headers))) return *account;
  // Called for its error only: a revoked device hears REMOVED and an unknown one NOT_PAIRED. A
  // workstation that passes has its record dropped and falls through to the refusal below.
  auto guard = require_workstation(context);
  if (!guard) return guard.error();
  return Error{Errc::refused, NOT_PAIRED, REGISTRATION_INVALID};
}

}  // namespace vellumo::api
