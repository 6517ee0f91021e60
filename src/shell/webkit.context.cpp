#include <filesystem>

#include <libsoup/soup.h>

#include "common/app_identity.hpp"
#include "shell/plugins/update_install.hpp"
#include "shell/web_extensions.hpp"
#include "shell/webkit.impl.hpp"

namespace vellumo::shell {

namespace {

void finish(WebKitURISchemeRequest* request, int status, std::string_view content_type, std::vector<std::uint8_t> body) {
  auto* bytes_owner = new std::vector<std::uint8_t>(std::move(body));
  Handle<GBytes, g_bytes_unref> bytes(g_bytes_new_with_free_func(
      bytes_owner->data(), bytes_owner->size(),
      [](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); }, bytes_owner));
  GObjectHandle<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
  GObjectHandle<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(bytes.get()))));
  const std::string type(content_type);
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
  // Measured: without an explicit header fetch() sees no Content-Type.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-cache");
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// Every request gets a response, even a failing one: an unanswered or
// error-finished request leaves the page's load hanging or blank.
void serve_asset(WebKitURISchemeRequest* request, gpointer data) {
  const auto* core = static_cast<const AppCore*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  auto asset = load_asset(core->context.assets, path == nullptr ? "" : path);
  if (!asset) {
    const std::string& text = asset.error().message;
    finish(request, 500, "text/plain", std::vector<std::uint8_t>(text.begin(), text.end()));
    return;
  }
  finish(request, 200, asset->content_type, std::move(asset->bytes));
}

std::string app_dir(const char* base, const std::string& identifier) {
  return (std::filesystem::path(base) / identifier).string();
}

using MemoryPressureSettings = Handle<WebKitMemoryPressureSettings, webkit_memory_pressure_settings_free>;

// WebKit measures the web process's own memory every poll and, above the
// conservative threshold, releases what it holds but does not need: unused
// fonts, dead cache entries, free allocator pages, and glibc's freed heap
// (malloc_trim), which glibc otherwise keeps for good. Its defaults (a limit
// of the RAM up to 3 GB, conservative at a third of it, a poll every 30 s)
// never reach the tens of MiB a visited screen leaves behind. WebKit's own
// measure is the private dirty pages of the anonymous mappings and the heap
// (not the RSS): measured, 23 MB on the welcome card, 34 MB on the shell's
// first view, 44 MB after a walk of every screen, so a threshold at 50 MB
// never released anything after the walk (4 MiB of freed glibc heap stayed).
// At about 29 MB, the web process after the walk, 15 s at rest: 201 MiB
// instead of 205, its glibc heap 2.6 MiB instead of 8.6. Strict stays where
// WebKit's default puts it (1.5 GB): there WebKit drops decoded images and
// compiled code too, which a Print All of 500 cheques, peaking at 500-700
// MiB, keeps.
MemoryPressureSettings web_process_memory_pressure() {
  MemoryPressureSettings settings(webkit_memory_pressure_settings_new());
  webkit_memory_pressure_settings_set_memory_limit(settings.get(), 2048);  // MB
  webkit_memory_pressure_settings_set_strict_threshold(settings.get(), 0.75);
  // About 29 MB: more than the welcome card holds, less than any screen after it.
  webkit_memory_pressure_settings_set_conservative_threshold(settings.get(), 0.014);
  // Each release frees pages that a running print then faults back in (tens
  // of microseconds each on these machines): once in a few seconds of it.
  webkit_memory_pressure_settings_set_poll_interval(settings.get(), 10.0);  // seconds
  return settings;
}

// JavaScriptCore compiles a function to machine code after about 500 runs
// and optimises it after about 1,000: opening a screen's React tree passes
// both for hundreds of functions that then never run hot again, and their
// code and the compilers' own pages stay in the web process. Measured, the
// web process after the set-up and Settings: 211 MiB by default, 204 MiB at
// four and five times these counts (202 MiB at ten times; 191 MiB with no
// JIT at all, but then a Print All of 500 cheques took 1.6 times as long).
// A Print All's per-cheque code runs thousands of times and is compiled
// still: its 500 cheques were no slower at these counts.
void set_javascript_tier_up_counts() {
  g_setenv("JSC_thresholdForJITAfterWarmUp", "2000", FALSE);
  g_setenv("JSC_thresholdForOptimizeAfterWarmUp", "5000", FALSE);
}

// The optimising tier (DFG, and FTL above it) still runs at these counts:
// for eight small functions on the way to the welcome card and more on the
// way through the screens. Its first compile brings the compiler's own code
// pages in (2.5 MiB of JavaScriptCore) and each leaves its graph's memory
// behind. Measured, the web process 15 s at rest: 182.5 -> 179.3 MiB on the
// welcome card, 211.1 -> 204.0 MiB after a walk of every screen. The baseline
// machine code stays, and with it a Print All's speed: against the same
// browser on a quiet machine, 500 cheques took 0.88 of its time without this
// tier and 0.87 with it (50: 0.89 and 0.94); the web process peaked at 547
// MiB and 530.
void set_javascript_top_tier() {
  g_setenv("JSC_useDFGJIT", "0", FALSE);
}

// The web process reads these from the environment it inherits: set before
// it is launched, and a value the user set stays.
void set_javascript_engine_options() {
  set_javascript_tier_up_counts();
  set_javascript_top_tier();
}

}  // namespace

GObjectHandle<WebKitWebContext> create_web_context(const std::shared_ptr<AppCore>& core, bool automation) {
  // WebKit's defaults would write into ~/.local/share/<prgname>; the page's
  // local storage must live in this application's own directories.
  const std::string& id = core->context.identifier;
  const std::string data_dir = app_dir(g_get_user_data_dir(), id);
  const std::string cache_dir = app_dir(g_get_user_cache_dir(), id);
  GObjectHandle<WebKitWebsiteDataManager> data(webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr));
  set_javascript_engine_options();
  MemoryPressureSettings memory_pressure = web_process_memory_pressure();
  GObjectHandle<WebKitWebContext> context(WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT,
                                                                          "website-data-manager", data.get(),
                                                                          "memory-pressure-settings",
                                                                          memory_pressure.get(), nullptr)));
  // One page from the executable's own table, never from the web. Not the
  // document-viewer model: it turns WebKit's memory cache off, and then every
  // <img> loads and decodes its source anew. A printed cheque shows its one
  // PNG in an <img> per piece. Measured, a Print All of 500 cheques: the web
  // process's peak 1002 MiB with the document-viewer model, 778 MiB with this.
  webkit_web_context_set_cache_model(context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
  // The web process's own extension (src/web_extension): a memory release
  // once the page has gone quiet. Named before the web process starts.
  if (const auto executable = updater::running_executable())
    if (const auto extensions = web_extensions_directory(*executable))
      webkit_web_context_set_web_extensions_directory(context.get(), extensions->c_str());

  const std::string scheme(PAGE_SCHEME);
  webkit_web_context_register_uri_scheme(context.get(), scheme.c_str(), serve_asset, core.get(), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context.get());
  // WebKitGTK >= 2.46 refuses top-level loads and module scripts of a scheme
  // that is not CORS-enabled; secure makes the page a secure context.
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());

  if (automation) {
    webkit_web_context_set_automation_allowed(context.get(), TRUE);
    g_signal_connect(context.get(), "automation-started",
                     G_CALLBACK(+[](WebKitWebContext* ctx, WebKitAutomationSession* session, gpointer data) {
                       const auto* app = static_cast<const AppCore*>(data);
                       WebKitApplicationInfo* info = webkit_application_info_new();
                       webkit_application_info_set_name(info, app->context.product_name.c_str());
                       SemanticVersion v = app->context.package.version;
                       webkit_application_info_set_version(info, static_cast<guint64>(v.major),
                                                           static_cast<guint64>(v.minor),
                                                           static_cast<guint64>(v.patch));
                       webkit_automation_session_set_application_info(session, info);
                       webkit_application_info_unref(info);
                       g_signal_connect(session, "create-web-view",
                                        G_CALLBACK(+[](WebKitAutomationSession*, gpointer ctx_ptr) -> WebKitWebView* {
                                          return static_cast<WebKitWebView*>(
                                              g_object_get_data(G_OBJECT(ctx_ptr), "vellumo-main-view"));
                                        }),
                                        ctx);
                     }),
                     core.get());
  }
  return context;
}

}  // namespace vellumo::shell
