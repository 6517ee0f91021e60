#include "shell/plugins/update_fetch.hpp"

#include <memory>
#include <mutex>

#include <arpa/inet.h>
#include <curl/curl.h>

namespace vellumo::shell::updater {

namespace {

struct CurlFree {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct UrlFree {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A literal loopback address or "localhost"; a name such as "127.example.com"
// is not one.
bool loopback_host(const std::string& host) {
  if (host == "localhost" || host == "[::1]" || host == "::1") return true;
  in_addr v4{};
  return ::inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

struct Transfer {
  const FetchPolicy* policy = nullptr;
  const FetchObserver* observer = nullptr;
  CURL* curl = nullptr;
  std::vector<std::uint8_t> body;
  bool started = false;
  bool too_large = false;

  void start() {
    if (started) return;
    started = true;
    curl_off_t length = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (observer->started)
      observer->started(length >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(length)) : std::nullopt);
  }
};

size_t on_data(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  size_t length = size * count;
  if (transfer->body.size() + length > transfer->policy->max_bytes) {
    transfer->too_large = true;
    return 0;  // ends the transfer with CURLE_WRITE_ERROR
  }
  transfer->start();
  transfer->body.insert(transfer->body.end(), reinterpret_cast<std::uint8_t*>(data),
                        reinterpret_cast<std::uint8_t*>(data) + length);
  if (transfer->observer->chunk) transfer->observer->chunk(length);
  return length;
}

struct UrlParts {
  std::string scheme;
  std::string host;
};

Result<UrlParts> url_parts(const std::string& url) {
  global_init();
  std::unique_ptr<CURLU, UrlFree> parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
    return fail("The update address is not a valid URL: " + url);
  char* scheme = nullptr;
  char* host = nullptr;
  curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0);
  curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0);
  UrlParts parts{scheme ? scheme : "", host ? host : ""};
  curl_free(scheme);
  curl_free(host);
  return parts;
}

}  // namespace

bool loopback_url(const std::string& url) {
  auto parts = url_parts(url);
  return parts && loopback_host(parts->host);
}

Status check_update_url(const std::string& url, const FetchPolicy& policy) {
  auto parts = url_parts(url);
  if (!parts) return fail(parts.error());
  if (parts->scheme == "https") return {};
  if (parts->scheme == "http" && policy.allow_loopback_http && loopback_host(parts->host)) return {};
  return fail("Updates are downloaded over HTTPS only: " + url);
}

Result<std::vector<std::uint8_t>> fetch(const std::string& url, const FetchPolicy& policy,
                                        const FetchObserver& observer) {
  if (auto allowed = check_update_url(url, policy); !allowed) return fail(allowed.error());
  std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
  if (!curl) return fail("The download could not be started.");
  Transfer transfer;
  transfer.policy = &policy;
  transfer.observer = &observer;
  transfer.curl = curl.get();
  char error[CURL_ERROR_SIZE] = {0};

  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  // Redirects are followed over HTTPS only, so a package address can never
  // be bent to plain text; the loopback allowance of test builds covers the
  // first address alone.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, policy.allow_loopback_http ? "http,https" : "https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 20L);
  // A stalled download (under 1 byte/s for a minute) fails instead of hanging.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
  if (policy.timeout_seconds > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT, policy.timeout_seconds);
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(policy.max_bytes));
  curl_easy_setopt(c, CURLOPT_USERAGENT, "VELLUMO-updater");
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_data);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);

  CURLcode code = curl_easy_perform(c);
  if (transfer.too_large || code == CURLE_FILESIZE_EXCEEDED) return fail("The download is larger than the updater accepts.");
  if (code != CURLE_OK) {
    std::string reason = error[0] ? error : curl_easy_strerror(code);
    return fail("The download from " + url + " failed: " + reason);
  }
  transfer.start();
  return std::move(transfer.body);
}

}  // namespace vellumo::shell::updater
