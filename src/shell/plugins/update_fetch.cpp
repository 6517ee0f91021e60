/*
 * Downloads a URL into memory through a libcurl loaded at run time, and decides which addresses
 * may be fetched. fetch passes the address to check_update_url, which splits it with libcurl's URL
 * parser; that step also opens the library, so fetch can dereference it without another check.
 * While the transfer runs, libcurl hands data to on_data, which enforces the size limit, appends
 * to the Transfer's buffer and reports to the observer. The table of library functions is shared
 * by all callers and stays unchanged once opened.
 */
#include "shell/plugins/update_fetch.hpp"

#include <memory>

#include <arpa/inet.h>
#include <curl/curl.h>

#include "common/system_library.hpp"

namespace vellumo::shell::updater {

namespace {

// libcurl is opened on the first update check, not linked: with libcups it
// brought 15 libraries (TLS, LDAP, SSH, RTMP, Kerberos) that the dynamic
// loader mapped and relocated before main on every launch, for a check that
// most starts never make. Measured on a loaded machine, launch to GTK's
// set-up: 334 ms linked, 293 ms opened later (MiniBrowser: 287 ms).
struct Curl {
  // decltype takes the type from curl's header without evaluating the name, so no member here
  // makes the linker need libcurl.
  decltype(&curl_global_init) global_init;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_perform) easy_perform;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_url) url;
  decltype(&curl_url_set) url_set;
  decltype(&curl_url_get) url_get;
  decltype(&curl_url_cleanup) url_cleanup;
  decltype(&curl_free) free;
};

// All symbols are looked up before the loop examines the results, and the first failure in list
// order is the one returned. A table with a missing entry is therefore not handed out.
Result<Curl> open_curl() {
  auto library = open_system_library("libcurl.so.4");
  if (!library) return fail(library.error());
  Curl curl{};
  for (Status bound : {resolve_symbol(*library, "curl_global_init", curl.global_init),
                       resolve_symbol(*library, "curl_easy_init", curl.easy_init),
                       resolve_symbol(*library, "curl_easy_setopt", curl.easy_setopt),
                       resolve_symbol(*library, "curl_easy_perform", curl.easy_perform),
                       resolve_symbol(*library, "curl_easy_getinfo", curl.easy_getinfo),
                       resolve_symbol(*library, "curl_easy_strerror", curl.easy_strerror),
                       resolve_symbol(*library, "curl_easy_cleanup", curl.easy_cleanup),
                       resolve_symbol(*library, "curl_url", curl.url),
                       resolve_symbol(*library, "curl_url_set", curl.url_set),
                       resolve_symbol(*library, "curl_url_get", curl.url_get),
                       resolve_symbol(*library, "curl_url_cleanup", curl.url_cleanup),
                       resolve_symbol(*library, "curl_free", curl.free)}) {
    if (!bound) return fail(bound.error());
  }
  // Must precede every other libcurl call; running inside curl_library's static initialiser, it
  // happens once even when several threads arrive together.
  curl.global_init(CURL_GLOBAL_DEFAULT);
  return curl;
}

// Opened and initialised once, by the first caller of any thread.
Result<const Curl*> curl_library() {
  // A failure is kept as well: after one failed opening, later calls return the same error without
  // trying again.
  static const Result<Curl> opened = open_curl();
  if (!opened) return fail(opened.error());
  return &*opened;
}

// The deleters carry the table because cleanup, too, is reachable only through the loaded
// pointers.
struct CurlFree {
  const Curl* curl;
  void operator()(CURL* c) const { curl->easy_cleanup(c); }
};
struct UrlFree {
  const Curl* curl;
  void operator()(CURLU* u) const { curl->url_cleanup(u); }
};

// A literal loopback address or "localhost"; a name such as "127.example.com"
// is not one.
bool loopback_host(const std::string& host) {
  // Both spellings of the IPv6 address are listed because libcurl's URL parser returns such a host
  // with its brackets.
  if (host == "localhost" || host == "[::1]" || host == "::1") return true;
  in_addr v4{};
  return ::inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

// State of one fetch, reached from on_data through the user pointer. It borrows everything but the
// body, so the policy, observer and handle must outlive the transfer.
struct Transfer {
  const Curl* library = nullptr;
  const FetchPolicy* policy = nullptr;
  const FetchObserver* observer = nullptr;
  CURL* curl = nullptr;
  std::vector<std::uint8_t> body;
  bool started = false;
  bool too_large = false;

  // Reports the start once, however often it is called: on_data calls it for each accepted chunk,
  // and fetch once more after success to cover an empty body. The length stays -1 when the server
  // announced none, which becomes nullopt.
  void start() {
    if (started) return;
    started = true;
    curl_off_t length = -1;
    library->easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (observer->started)
      observer->started(length >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(length)) : std::nullopt);
  }
};

size_t on_data(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  size_t length = size * count;
  // Tested before appending, so the body stays within the limit: with 1,048,576 allowed and
  // 1,040,000 held, a chunk of 16,384 would make 1,056,384 and is refused. Reaching the limit
  // exactly is accepted.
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

// Uses the parser of the library that will make the transfer, so the host judged here is read by
// the same rules. With flags 0 an address without a scheme is refused rather than guessed.
Result<UrlParts> url_parts(const std::string& url) {
  auto curl = curl_library();
  if (!curl) return fail(curl.error());
  const Curl& lib = **curl;
  std::unique_ptr<CURLU, UrlFree> parsed(lib.url(), UrlFree{&lib});
  if (!parsed || lib.url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
    return fail("The update address is not a valid URL: " + url);
  char* scheme = nullptr;
  char* host = nullptr;
  lib.url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0);
  lib.url_get(parsed.get(), CURLUPART_HOST, &host, 0);
  // A part that libcurl could not supply is left null and becomes an empty string, which matches
  // no allowed scheme or host. The strings are copied here, before the originals go back to
  // curl_free.
  UrlParts parts{scheme ? scheme : "", host ? host : ""};
  lib.free(scheme);
  lib.free(host);
  return parts;
}

}  // namespace

// An address that cannot be parsed, or a library that cannot be opened, also gives false.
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
  // Checking the address opened the library.
  const Curl& lib = **curl_library();
  std::unique_ptr<CURL, CurlFree> curl(lib.easy_init(), CurlFree{&lib});
  if (!curl) return fail("The download could not be started.");
  Transfer transfer;
  transfer.library = &lib;
  transfer.policy = &policy;
  transfer.observer = &observer;
  transfer.curl = curl.get();
  char error[CURL_ERROR_SIZE] = {0};

  CURL* c = curl.get();
  // easy_setopt is variadic and converts nothing, so numbers must already have the type libcurl
  // reads: hence the L suffixes and the curl_off_t cast below.
  lib.easy_setopt(c, CURLOPT_URL, url.c_str());
  // Redirects are followed over HTTPS only, so a package address can never
  // be bent to plain text; the loopback allowance of test builds covers the
  // first address alone.
  lib.easy_setopt(c, CURLOPT_PROTOCOLS_STR, policy.allow_loopback_http ? "http,https" : "https");
  lib.easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  lib.easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  lib.easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  // Makes an HTTP status of 400 or above a failure, so that a server's error page is not returned
  // as the download.
  lib.easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  // Keeps libcurl from using signals for its timeouts, which would be unsafe in a process with
  // several threads.
  lib.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  lib.easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 20L);
  // A stalled download (under 1 byte/s for a minute) fails instead of hanging.
  lib.easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  lib.easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
  if (policy.timeout_seconds > 0) lib.easy_setopt(c, CURLOPT_TIMEOUT, policy.timeout_seconds);
  // Refuses an announced length over the limit before the body arrives; on_data catches a body
  // whose length was not announced.
  lib.easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(policy.max_bytes));
  lib.easy_setopt(c, CURLOPT_USERAGENT, "VELLUMO-updater");
  lib.easy_setopt(c, CURLOPT_WRITEFUNCTION, on_data);
  lib.easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  lib.easy_setopt(c, CURLOPT_ERRORBUFFER, error);

  CURLcode code = lib.easy_perform(c);
  // Tested before the general failure, because on_data's refusal reaches this point as a mere
  // write error and would hide the real cause.
  if (transfer.too_large || code == CURLE_FILESIZE_EXCEEDED) return fail("The download is larger than the updater accepts.");
  if (code != CURLE_OK) {
    // The buffer holds the detailed message when libcurl wrote one; otherwise the generic text for
    // the code is used.
    std::string reason = error[0] ? error : lib.easy_strerror(code);
    return fail("The download from " + url + " failed: " + reason);
  }
  transfer.start();
  // The body is a member, not a local variable, so without the move the return would copy the
  // whole download.
  return std::move(transfer.body);
}

}  // namespace vellumo::shell::updater
