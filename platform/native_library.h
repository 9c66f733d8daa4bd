// Native libraries loaded at run time.
#pragma once

void* platform_load_library(const char* name);
void* platform_find_symbol(void* library, const char* name);
