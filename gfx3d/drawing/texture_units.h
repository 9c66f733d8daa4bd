// The two texture units of the fixed-function pipeline, with the single-unit fallback for
// drivers without multitexturing.
#pragma once

#include <GL/gl.h>

bool have_multitexture();
// Server-side unit for binding and environment (unit 0 only without multitexturing).
void select_texture_unit(int unit);
// Client-side unit for texture-coordinate arrays.
void select_client_unit(int unit);
// Texturing off on both units, unit 0 left selected.
void disable_texturing();
