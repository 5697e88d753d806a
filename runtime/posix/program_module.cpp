// SPDX-License-Identifier: MIT
#include "runtime/posix/program_module.h"

#include <dlfcn.h>

#include <filesystem>

namespace kestro::posix {
namespace {

// Where the install puts modules, relative to the program's folder (from the
// build's prefix: ../lib/<multiarch>/kestro for the package).
constexpr const char* kInstalledPlace = KESTRO_MODULE_PLACE;

}  // namespace

// Finds the program's own path through /proc/self/exe, then tries the module beside it and then
// the one in the installed place. Only the first file that exists is tried: if it fails to load,
// the other place is not consulted.
ProgramModule load_program_module(const char* name, const char* entry, std::string& error) {
    std::error_code failed;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed) {
        error = std::string(name) + " from an unknown folder: " + failed.message();   // no /proc
        return {};
    }
    const std::filesystem::path folder = program.parent_path();
    // lexically_normal folds the "." and ".." steps of the joined path without looking at the
    // disk.
    const std::filesystem::path installed = (folder / kInstalledPlace / name).lexically_normal();
    for (const std::filesystem::path& file : {folder / name, installed}) {
        if (!std::filesystem::exists(file)) continue;
        ProgramModule module{dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL), nullptr};
        if (!module.handle) {
            error = dlerror();   // it names the file
            return {};
        }
        module.entry = dlsym(module.handle, entry);
        if (!module.entry) {
            error = file.string() + ": no entry " + entry;
            // Unloading empties the module, so the caller gets both fields null with `error` set,
            // as on the other failures.
            unload_program_module(module);
        }
        return module;
    }
    error = installed.string() + ": no such file";
    return {};
}

// Both fields are cleared after dlclose, so a second call finds no handle and does nothing.
void unload_program_module(ProgramModule& module) {
    if (module.handle) dlclose(module.handle);
    module = {};
}

}  // namespace kestro::posix
