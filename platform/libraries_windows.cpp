// Libraries loaded when first needed, on Windows: the program's own folder first, as a DLL the
// program imports is found.
#include "platform/platform.hpp"

#include <windows.h>

namespace platform {

std::string library_file(const std::string& name, int major) {
    return name + "-" + std::to_string(major) + ".dll";
}

void* load_library(const std::string& name, int major) {
    const std::string file = library_file(name, major);
    return reinterpret_cast<void*>(::LoadLibraryA(file.c_str()));
}

void* library_function(void* library, const char* name) {
    return library ? reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name))
                   : nullptr;
}

} // namespace platform
