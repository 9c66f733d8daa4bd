// 2D graphics: the device with its window and context, the texture slots and image files, the
// extension table, fonts and text.
#pragma once

#include "gfx2d/font.h"
#include "gfx2d/font_loading.h"
#include "gfx2d/gl_extensions.h"
#include "gfx2d/graphics_device.h"
#include "gfx2d/image_loading.h"
#include "gfx2d/read_sprite.h"
#include "gfx2d/texture_slot.h"
#include "gfx2d/texture_store.h"
