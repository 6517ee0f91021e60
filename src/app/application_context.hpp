#pragma once

// The generated application context (build step: context/generate_context.mjs
// reads config/ and the page's built files).

#include <span>
#include <string_view>

#include "shell/context.hpp"

namespace vellumo::app {

// The static data the context is built from: the embedded asset table and
// the page's script hash.
struct ContextInputs {
  shell::AssetTable assets;
  std::span<const std::string_view> script_hashes;
};

ContextInputs context_inputs();

// Builds the context; throws only on configuration the generator would
// already have refused.
shell::ApplicationContext build_application_context(const ContextInputs& inputs);

}  // namespace vellumo::app
