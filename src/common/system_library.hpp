#pragma once

// A system library opened when it is first needed instead of linked. A
// linked library, and every library it needs in turn, is mapped and
// relocated by the dynamic loader before main on every start, used or not.
//
//   struct Api { decltype(&cupsGetDests2) get_dests; };
//   Result<void*> lib = open_system_library("libcups.so.2");
//   Status bound = resolve_symbol(*lib, "cupsGetDests2", api.get_dests);

#include <dlfcn.h>

#include <string>

#include "common/result.hpp"

namespace vellumo {

// Opens the library by its soname; it stays loaded until the process ends.
inline Result<void*> open_system_library(const char* soname) {
  if (void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL)) return library;
  const char* why = dlerror();
  return fail(std::string("The system library ") + soname + " cannot be loaded: " + (why ? why : "unknown reason"));
}

template <class Function>
Status resolve_symbol(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  if (function == nullptr) return fail(std::string("The system library lacks ") + name + ".");
  return {};
}

}  // namespace vellumo
