// Loading objects by name and saving them: the commands that reach object files.
#pragma once

#include "foundation/string_value.h"

// Loads an object file (binary, "DDDA" text or ";DDW" container) found through the resolver; a
// name that resolves nowhere changes nothing, a failed load leaves the slot empty. Identifiers
// outside 0..4095 fail with error 7.
void load_object(const StringValue& file, double id);
// Writes the object's first mesh as a version 2.0 binary object. False for an empty slot, a
// memory file name or a file that cannot be written.
bool save_object(const StringValue& file, double id);
