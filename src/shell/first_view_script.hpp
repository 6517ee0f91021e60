#pragma once

#include <string_view>

namespace vellumo::shell {

// The script message handler that tells the shell the page has put its first
// view into the document.
inline constexpr std::string_view FIRST_VIEW_HANDLER = "vellumoFirstView";

// Injected at document start into the top frame: posts one message on
// FIRST_VIEW_HANDLER as soon as the index page's element "root" has content.
// The window stays hidden until then, so the user never sees it blank.
std::string_view first_view_script();

}  // namespace vellumo::shell
