// Platform information, environment variables and other programs.
#pragma once

#include "foundation/string_value.h"
#include "foundation/system_commands.h"

#include <cstdint>
#include <string>

// The two-letter interface language code for a Windows language identifier.
std::string locale_code_for_language(uint16_t language_id);

// Answers "GLEXT:name" keys; installed by the graphics device once it exists.
using GlFunctionLookup = bool (*)(const char* name);
void set_gl_function_lookup(GlFunctionLookup lookup);
