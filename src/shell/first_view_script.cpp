#include "shell/first_view_script.hpp"

namespace vellumo::shell {

// A mutation observer runs right after the page's first render has changed
// the document, before the next frame; animation frames would not do, they
// do not run while the window is hidden.
std::string_view first_view_script() {
  return R"JS((() => {
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.vellumoFirstView;
  if (!handler) return;
  const hasView = () => {
    const root = document.getElementById('root');
    return root !== null && root.childElementCount > 0;
  };
  const observer = new MutationObserver(() => {
    if (!hasView()) return;
    observer.disconnect();
    handler.postMessage(null);
  });
  observer.observe(document, { childList: true, subtree: true });
})();)JS";
}

}  // namespace vellumo::shell
