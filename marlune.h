// Everything a program on the engine can call.
#pragma once

#include "files/files.h"
#include "foundation/foundation.h"
#include "gfx2d/gfx2d.h"
#include "gfx3d/gfx3d.h"
#include "media/media.h"
#include "runtime/runtime.h"
#include "values/values.h"
