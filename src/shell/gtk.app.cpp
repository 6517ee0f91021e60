#include <algorithm>
#include <cstdio>

#include "common/app_identity.hpp"
#include "shell/own_arguments.hpp"
#include "shell/session_bus.hpp"
#include "shell/webkit.impl.hpp"

namespace vellumo::shell {

void post_to_main_loop(std::function<void()> fn) {
  auto* boxed = new std::function<void()>(std::move(fn));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

bool on_main_thread() { return g_main_context_is_owner(g_main_context_default()); }

namespace {

// Only a process started with "--automation" (the WebDriver session's
// browser arguments) accepts an automation session; a normal start never
// lets a remote inspector drive the window.
bool started_for_automation() {
  auto args = own_arguments();
  return std::find(args.begin(), args.end(), "--automation") != args.end();
}

std::string page_url(const WindowConfig& window) {
  std::string path = window.url;
  if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
  return std::string(SHELL_ORIGINS[0]) + path;
}

// The window shows when the page has put its first view into the document
// (the first-view script), or after this long whatever the page does, so a
// page that fails to start still gets a window.
constexpr guint SHOW_WINDOW_ANYWAY_MS = 3000;

void open_window(const std::shared_ptr<WindowState>& state, WebKitWebContext* context, bool automation,
                 const WindowConfig& config) {
  auto ucm = create_bridge(state);
  WebKitWebView* view = create_web_view(context, ucm.get(), automation, state);
  state->view = std::make_shared<WebViewRef>(view);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  state->window = window;
  gtk_window_set_title(GTK_WINDOW(window), config.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), config.width, config.height);
  gtk_window_set_resizable(GTK_WINDOW(window), config.resizable ? TRUE : FALSE);
  if (config.min_width > 0 || config.min_height > 0) {
    GdkGeometry hints{};
    hints.min_width = config.min_width;
    hints.min_height = config.min_height;
    gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
  const Icon& icon = state->core->context.default_window_icon;
  if (icon.width > 0 && icon.rgba.size() == static_cast<std::size_t>(icon.width) * icon.height * 4) {
    GObjectHandle<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                             icon.width, icon.height, icon.width * 4, nullptr,
                                                             nullptr));
    gtk_window_set_icon(GTK_WINDOW(window), pixbuf.get());
  }
  // The window and the view show the page's own background until the page
  // draws: no grey or white frame before the first view.
  GdkRGBA background;
  if (!config.background_color.empty() && gdk_rgba_parse(&background, config.background_color.c_str())) {
    webkit_web_view_set_background_color(view, &background);
    GObjectHandle<GtkCssProvider> css(gtk_css_provider_new());
    const std::string rule = "window { background-color: " + config.background_color + "; }";
    gtk_css_provider_load_from_data(css.get(), rule.c_str(), -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(css.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The X server fills a newly mapped window with its own background
    // (black under Xvfb) until GTK's first draw; give it the page's.
    g_signal_connect(window, "realize", G_CALLBACK(+[](GtkWidget* widget, gpointer data) {
                       G_GNUC_BEGIN_IGNORE_DEPRECATIONS
                       gdk_window_set_background_rgba(gtk_widget_get_window(widget), static_cast<GdkRGBA*>(data));
                       G_GNUC_END_IGNORE_DEPRECATIONS
                     }),
                     gdk_rgba_copy(&background));
  }
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  // The only window: closing it ends the application.
  g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                     static_cast<WindowState*>(data)->window = nullptr;
                     gtk_main_quit();
                   }),
                   state.get());

  webkit_web_view_load_uri(view, page_url(config).c_str());
  g_timeout_add(SHOW_WINDOW_ANYWAY_MS, [](gpointer data) -> gboolean {
    show_window(*static_cast<WindowState*>(data));
    return G_SOURCE_REMOVE;
  }, state.get());
}

}  // namespace

void show_window(WindowState& state) {
  if (state.shown || state.window == nullptr) return;
  state.shown = true;
  gtk_widget_show_all(state.window);
  gtk_widget_grab_focus(GTK_WIDGET(state.view->get()));
}

Result<int> run_application(std::shared_ptr<AppCore> core, std::shared_ptr<Routes> routes, SetupHook setup) {
  // GDK loads GL at start-up to pick its visuals: on the software rasteriser
  // that is 70 ms before the window exists and eight idle rasteriser
  // threads, for a window that never draws with GL.
  // WebKit's web context, unless told before it exists that no view will
  // composite, brings up EGL on the rasteriser (Mesa, LLVM) to probe GTK's GL
  // while it is created, and only then can a view start its web process.
  // Measured under Xvfb: the context took 140 ms more to create, the page's
  // first request came 60-100 ms later, and every start printed "Disabled
  // hardware acceleration because GTK failed to initialize GL". Told, WebKit
  // sets its display up once, after the web process has been launched. The
  // views draw as before (the same pixels): their own policy says never.
  if (gl_is_software()) {
    g_setenv("GDK_GL", "disable", FALSE);
    g_setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", FALSE);
  }
  skip_session_bus_autolaunch_when_unreachable();
  if (!gtk_init_check(nullptr, nullptr)) return fail("Unable to open a display for the window.");
  g_set_prgname(core->context.identifier.c_str());
  g_set_application_name(core->context.product_name.c_str());

  static int exit_status = 0;
  core->exit = [](int status) {
    exit_status = status;
    gtk_main_quit();
  };
  AppHandle app(core);

  for (const auto& plugin : routes->plugins) {
    const auto& settings = core->context.plugins;
    auto it = settings.find(std::string(plugin->name()));
    Status ready = plugin->initialize(app, it == settings.end() ? nlohmann::ordered_json() : *it);
    if (!ready) return fail("Plugin " + std::string(plugin->name()) + " failed to start: " + ready.error().message);
  }
  if (core->context.windows.empty()) return fail("The application context declares no window.");

  const bool automation = started_for_automation();
  auto context = create_web_context(core, automation);
  std::vector<std::shared_ptr<WindowState>> windows;
  for (const WindowConfig& config : core->context.windows) {
    auto state = std::make_shared<WindowState>();
    state->core = core;
    state->routes = routes;
    state->label = config.label;
    open_window(state, context.get(), automation, config);
    windows.push_back(state);
  }
  if (automation) {
    // The automation session asks for a view to drive: the main window's.
    g_object_set_data(G_OBJECT(context.get()), "vellumo-main-view", windows.front()->view->get());
  }

  if (Status ready = setup(app); !ready) return fail("Set-up failed: " + ready.error().message);

  warm_script_engine_when_idle();
  gtk_main();
  return exit_status;
}

}  // namespace vellumo::shell
