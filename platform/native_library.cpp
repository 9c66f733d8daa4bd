/*
 * Wraps dlopen, which resolves undefined symbols at load time, and dlsym lookups by name.
 */
#include "platform/native_library.h"

#include <dlfcn.h>

void* platform_load_library(const char* name)
{
    return dlopen(name, RTLD_NOW);
}

void* platform_find_symbol(void* library, const char* name)
{
    return dlsym(library, name);
}
