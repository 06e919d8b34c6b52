#pragma once

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace pocketreel {

// A library opened at its first use rather than at start-up, and kept open until the program
// ends. failure says what cannot be done without it ("The preview cannot start").
inline void* OpenSharedLibrary(const std::string& soname, const std::string& failure) {
    void* library = ::dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        throw std::runtime_error(failure + ": " + ::dlerror());
    return library;
}

// One of its functions, typed as the header declares it.
template <typename Function>
void BindFunction(void* library, const char* name, Function& function, const std::string& soname,
                  const std::string& failure) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    if (function == nullptr)
        throw std::runtime_error(failure + ": " + soname + " has no " + name);
}

} // namespace pocketreel
