// Everything a program on the engine can call.
#pragma once

#include "core/core.h"
#include "files/files.h"
#include "values/values.h"
#include "gfx2d/gfx2d.h"
#include "gfx3d/gfx3d.h"
#include "media/media.h"
