/*
 * Returns a named data resource as bytes. On Windows it is read from the resources of the module
 * that contains this function. Elsewhere it comes from a linked table searched by name. Either way
 * a missing resource yields an empty string.
 */
#include "InfoResources.h"

#include <cstring>

#if defined(_WIN32)
#include <windows.h>

std::string InfoResource(const char* name) {
    // The resources live in this module (the DLL), not in the host's executable.
    HMODULE module = nullptr;
    // The module is found from this function's address, without changing its reference count.
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(&InfoResource), &module)) {
        return {};
    }
    HRSRC resource = FindResourceA(module, name, MAKEINTRESOURCEA(10) /* RT_RCDATA */);
    HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) {
        return {};
    }
    return std::string(static_cast<const char*>(data), SizeofResource(module, resource));
}

#else
#include "EmbeddedInfoResources.h"

std::string InfoResource(const char* name) {
    for (const EmbeddedResource& resource : kEmbeddedInfoResources) {
        if (std::strcmp(resource.name, name) == 0) {
            // The first entry whose name matches is returned, with its stored size.
            return std::string(reinterpret_cast<const char*>(resource.data), resource.size);
        }
    }
    return {};
}
#endif
