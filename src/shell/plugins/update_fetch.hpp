#pragma once

// HTTP(S) downloads for the updater, through libcurl, into memory: nothing
// reaches the disk before its signature has been checked.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"

namespace vellumo::shell::updater {

struct FetchPolicy {
  // Plain http only to a loopback address; test builds only (see updater.cpp).
  bool allow_loopback_http = false;
  std::uint64_t max_bytes = 0;
  long timeout_seconds = 0;  // whole transfer; 0: none (stall detection still applies)
};

struct FetchObserver {
  // Once, before the first chunk (or at the end for an empty body), with
  // the announced length when the server gave one.
  std::function<void(std::optional<std::uint64_t> content_length)> started;
  std::function<void(std::size_t chunk_length)> chunk;
};

// True for a URL whose host is a literal loopback address or "localhost".
bool loopback_url(const std::string& url);

// Refuses a URL the policy does not allow before any connection is made.
Status check_update_url(const std::string& url, const FetchPolicy& policy);

Result<std::vector<std::uint8_t>> fetch(const std::string& url, const FetchPolicy& policy,
                                        const FetchObserver& observer = {});

}  // namespace vellumo::shell::updater
