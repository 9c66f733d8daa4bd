// Functions of native libraries, bound at run time by module and function name.
#pragma once

#include "foundation/string_value.h"

// out receives the function, or null when the module or the function is missing. Modules stay
// loaded for the rest of the run, cached by their lower-case name.
void import_native_function(const StringValue& module, const StringValue& function, void** out);
