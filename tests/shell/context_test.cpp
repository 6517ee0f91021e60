// The context the build generated from config/ and the page's built files.

#include <gtest/gtest.h>

#include <set>

#include "app/application_context.hpp"

namespace {

// Built on first use and then shared by the tests of this file. The reference is const, so no test
// can change what another one sees.
const vellumo::shell::ApplicationContext& context() {
  static const auto built = vellumo::app::build_application_context(vellumo::app::context_inputs());
  return built;
}

// The second member says whether the calling page is the application's own; with false, the same
// label is refused further down.
vellumo::shell::Caller main_window{"main", true};

}  // namespace

TEST(GeneratedContext, DeclaresTheOneMainWindow) {
  const auto& c = context();
  EXPECT_EQ(c.product_name, "VELLUMO");
  EXPECT_EQ(c.version, "2.56.1");
  EXPECT_EQ(c.identifier, "com.vellumo.desktop");
  // An ASSERT, because front() on an empty vector is undefined.
  ASSERT_EQ(c.windows.size(), 1u);
  const auto& w = c.windows.front();
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.title, "VELLUMO");
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(std::make_pair(w.width, w.height), std::make_pair(1200, 800));
  EXPECT_EQ(std::make_pair(w.min_width, w.min_height), std::make_pair(1024, 720));
  EXPECT_EQ(c.package.version.major, 2u);
  EXPECT_EQ(c.package.version.minor, 56u);
  EXPECT_EQ(c.package.version.patch, 1u);
  EXPECT_EQ(c.bundle_icons, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                                      "icons/icon.icns", "icons/icon.ico"}));
  EXPECT_EQ(c.default_window_icon.width, 32);
  // 32 x 32 pixels of four bytes each make 4096.
  EXPECT_EQ(c.default_window_icon.rgba.size(), 4096u);
  // Transparent outside the round emblem.
  EXPECT_EQ(c.default_window_icon.rgba[3], 0);
  // The fourth byte of a pixel is its alpha. Index 3 is the top-left corner, and (16 * 32 + 16) *
  // 4 + 3 = 2115 is the pixel at column 16, row 16, in the middle of the emblem.
  EXPECT_EQ(c.default_window_icon.rgba[(16 * 32 + 16) * 4 + 3], 255);
}

TEST(GeneratedContext, CarriesTheUpdaterSettingsInTheirOrder) {
  const auto& updater = context().plugins.at("updater");
  std::vector<std::string> keys;
  for (const auto& item : updater.items()) keys.push_back(item.key());
  // Comparing the whole list also fails on an extra key, not just on a missing one.
  EXPECT_EQ(keys, (std::vector<std::string>{"endpoints", "pubkey", "windows"}));
  // None unless the build was given one of its own (VELLUMO_UPDATE_ENDPOINT).
  ASSERT_LE(updater["endpoints"].size(), 1u);
  // With no endpoint configured the loop body does not run, so both kinds of build pass.
  for (const auto& endpoint : updater["endpoints"]) {
    const std::string url = endpoint.get<std::string>();
    EXPECT_TRUE(url.starts_with("https://") && url.ends_with("/api/updates/latest")) << url;
  }
  EXPECT_EQ(updater["pubkey"].get<std::string>().size(), 152u);
  EXPECT_EQ(updater["windows"]["installMode"], "passive");
}

TEST(GeneratedContext, AssetTableHoldsThePageFilesWithTheLogosSharingOneStream) {
  const auto& assets = context().assets;
  // The fixed files (page, styles, fonts, icon, logos), the entry script and
  // the scripts the screens load on demand; only the two full-size logo
  // names share one stream.
  ASSERT_GT(assets.entries.size(), 10u);
  // Streams are compared by address, not by content: two entries count as one only if they point
  // at the same bytes. With 12 entries, one shared pair leaves 11 addresses; a second pair would
  // leave 10 and fail.
  std::set<const std::uint8_t*> streams;
  for (const auto& e : assets.entries) streams.insert(e.stream.data());
  EXPECT_EQ(streams.size(), assets.entries.size() - 1);
  const auto* b = assets.find("/brand/tq-logo-b.png");
  const auto* app = assets.find("/brand/tq-logo-app.png");
  // Both lookups must succeed before the pointers are followed.
  ASSERT_TRUE(b && app);
  EXPECT_EQ(b->stream.data(), app->stream.data());
  for (const char* key : {"/index.html", "/favicon.ico", "/brand/norvex-logo.png", "/brand/tq-logo-b-80.png"}) EXPECT_TRUE(assets.find(key)) << key;

  // An empty path is answered with the index page, as the checks on its text show.
  auto index = vellumo::shell::load_asset(assets, "");
  ASSERT_TRUE(index) << index.error();
  std::string html(index->bytes.begin(), index->bytes.end());
  // rfind with position 0 can only match at the very start, so this is a prefix test.
  EXPECT_EQ(html.rfind("<!doctype html>", 0), 0u);
  EXPECT_NE(html.find("<title>VELLUMO</title>"), std::string::npos);
  // One hash for each script the page may load.
  std::size_t scripts = 0;
  // Counting the .js entries keeps the expected number of hashes in step with the build, whatever
  // number of on-demand scripts it produces.
  for (const auto& e : assets.entries) scripts += std::string_view(e.key).ends_with(".js") ? 1 : 0;
  EXPECT_EQ(context().script_hashes.size(), scripts);
  // The opening quote is part of the value: a content security policy writes a hash source as
  // 'sha256-...' in single quotes.
  for (const auto& hash : context().script_hashes) EXPECT_EQ(hash.rfind("'sha256-", 0), 0u) << hash;
}

TEST(GeneratedContext, PermissionTableResolvesTo95CommandsForTheMainWindow) {
  const auto& table = context().permissions;
  // "log" is listed here but has no command in the per-plugin counts below, which is why
  // plugin:log|log is refused in the next test.
  EXPECT_EQ(table.namespaces,
            (std::vector<std::string>{"core", "core:app", "core:event", "core:image", "core:menu", "core:path",
                                      "core:resources", "core:tray", "core:webview", "core:window", "log", "process",
                                      "updater"}));
  ASSERT_EQ(table.allowed.size(), 95u);
  // The comparison is strict, so a repeated key fails as well as one out of order.
  for (std::size_t i = 1; i < table.allowed.size(); ++i) EXPECT_LT(table.allowed[i - 1].key, table.allowed[i].key);
  std::map<std::string, int> per_plugin;
  for (const auto& entry : table.allowed) {
    std::string_view plugin, name;
    // The split fills two views, and the plugin name is copied into a std::string before it
    // becomes a map key.
    ASSERT_TRUE(vellumo::shell::split_plugin_command(entry.key, plugin, name)) << entry.key;
    ++per_plugin[std::string(plugin)];
    EXPECT_TRUE(entry.local_only);
    ASSERT_EQ(entry.windows.size(), 1u);
    EXPECT_EQ(entry.windows.front().pattern(), "main");
  }
  // The counts add up to the 95 entries asserted above. Granting or removing a command therefore
  // means changing both numbers.
  EXPECT_EQ(per_plugin, (std::map<std::string, int>{{"app", 7}, {"event", 4}, {"image", 5}, {"menu", 22},
                                                    {"path", 8}, {"process", 2}, {"resources", 1}, {"tray", 11},
                                                    {"updater", 4}, {"webview", 5}, {"window", 26}}));
}

TEST(GeneratedContext, AdmitsWhatThePageCallsAndRefusesTheRest) {
  const auto& table = context().permissions;
  using vellumo::shell::admit_plugin_command;
  for (const char* key : {"plugin:updater|check", "plugin:updater|download_and_install", "plugin:process|restart",
                          "plugin:window|inner_size"})
    EXPECT_TRUE(admit_plugin_command(table, key, main_window)) << key;

  // Each row differs from an admitted call in one respect: a command or plugin without a grant,
  // the window, the page's origin, or the case of the plugin name. The messages are compared in
  // full, so their wording is fixed here too.
  struct Refusal {
    const char* key;
    vellumo::shell::Caller caller;
    const char* error;
  } refusals[] = {
      {"plugin:window|set_title", main_window, "plugin:window|set_title not allowed: no permission grants it."},
      {"plugin:log|log", main_window, "plugin:log|log not allowed: no permission grants it."},
      {"plugin:updater|check", {"other", true}, "plugin:updater|check not allowed in window \"other\"."},
      {"plugin:process|restart", {"main", false},
       "plugin:process|restart not allowed from a page outside the application."},
      {"plugin:Updater|check", main_window, "plugin:Updater|check not allowed: no permission grants it."},
  };
  for (const Refusal& r : refusals) {
    auto admitted = admit_plugin_command(table, r.key, r.caller);
    // error() may only be read when the result holds one, hence the ASSERT before it.
    ASSERT_FALSE(admitted) << r.key;
    EXPECT_EQ(admitted.error().message, r.error);
  }
}
