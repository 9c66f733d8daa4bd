// 2D graphics: the device with its window and context, the texture slots, the extension table.
#pragma once

#include "gfx2d/device.h"
#include "gfx2d/gl_extensions.h"
#include "gfx2d/texture_slot.h"
