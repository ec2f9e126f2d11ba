// Libraries loaded when first needed, on systems with the dynamic linker's own calls.
#include "platform/platform.hpp"

#include <dlfcn.h>

namespace platform {

std::string library_file(const std::string& name, int major) {
    return "lib" + name + ".so." + std::to_string(major);
}

void* load_library(const std::string& name, int major) {
    return dlopen(library_file(name, major).c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* library_function(void* library, const char* name) {
    return library ? dlsym(library, name) : nullptr;
}

} // namespace platform
