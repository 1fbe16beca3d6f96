#include "interface/devil_api.h"

#include <dlfcn.h>

namespace {

// The sonames of DevIL 1.x; the libraries stay loaded for the life of the process.
constexpr const char* il_library = "libIL.so.1";
constexpr const char* ilu_library = "libILU.so.1";

struct Loaded {
    DevilFunctions functions{};
    bool ok = false;
    std::string why;
};

template <typename F>
bool find(void* library, const char* name, F& out, std::string& why) {
    out = reinterpret_cast<F>(dlsym(library, name));
    if (out == nullptr) why = std::string("DevIL has no ") + name;
    return out != nullptr;
}

void* open_library(const char* name, std::string& why) {
    void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* error = dlerror();
        why = "cannot load DevIL (" + std::string(error != nullptr ? error : name) + ")";
    }
    return library;
}

Loaded load() {
    Loaded l;
    void* il = open_library(il_library, l.why);
    void* ilu = il != nullptr ? open_library(ilu_library, l.why) : nullptr;
    if (ilu == nullptr) return l;
    DevilFunctions& f = l.functions;
    std::string& why = l.why;
    l.ok = find(il, "ilActiveImage", f.ilActiveImage, why) && find(il, "ilBindImage", f.ilBindImage, why) &&
           find(il, "ilConvertImage", f.ilConvertImage, why) && find(il, "ilDeleteImages", f.ilDeleteImages, why) &&
           find(il, "ilDetermineType", f.ilDetermineType, why) && find(il, "ilEnable", f.ilEnable, why) &&
           find(il, "ilGenImages", f.ilGenImages, why) && find(il, "ilGetData", f.ilGetData, why) &&
           find(il, "ilGetError", f.ilGetError, why) && find(il, "ilGetInteger", f.ilGetInteger, why) &&
           find(il, "ilInit", f.ilInit, why) && find(il, "ilLoad", f.ilLoad, why) &&
           find(il, "ilLoadImage", f.ilLoadImage, why) && find(il, "ilLoadL", f.ilLoadL, why) &&
           find(il, "ilOriginFunc", f.ilOriginFunc, why) && find(il, "ilRegisterOrigin", f.ilRegisterOrigin, why) &&
           find(il, "ilSave", f.ilSave, why) && find(il, "ilTexImage", f.ilTexImage, why) &&
           find(ilu, "iluCrop", f.iluCrop, why) && find(ilu, "iluErrorString", f.iluErrorString, why) &&
           find(ilu, "iluInit", f.iluInit, why);
    return l;
}

const Loaded& loaded() {
    static const Loaded l = load();
    return l;
}

}  // namespace

bool devil_loaded(std::string* why) {
    const Loaded& l = loaded();
    if (!l.ok && why != nullptr) *why = l.why;
    return l.ok;
}

const DevilFunctions& devil() { return loaded().functions; }
