// Everything a program on the engine can call: the commands headers, one per topic, each listing
// its commands one a line. Engine internals stay in other headers, for the engine's own sources.
#pragma once

// Program and process
#include "foundation/system_commands.h"
#include "runtime/debug_commands.h"
#include "runtime/process_commands.h"
#include "runtime/program_commands.h"

// Frame presentation and window
#include "runtime/frame_loop_commands.h"
#include "runtime/waiting_commands.h"
#include "runtime/window_commands.h"

// 2D graphics
#include "gfx2d/image_commands.h"
#include "gfx2d/screen_commands.h"
#include "gfx2d/sprite_commands.h"
#include "gfx2d/surface_commands.h"
#include "gfx2d/text_commands.h"

// 3D scene
#include "gfx3d/collision_commands.h"
#include "gfx3d/object_building_commands.h"
#include "gfx3d/object_commands.h"
#include "gfx3d/shader_commands.h"
#include "gfx3d/texture_commands.h"
#include "gfx3d/transform_commands.h"
#include "gfx3d/view_commands.h"

// 3D drawing, lights and debug drawing
#include "gfx3d/debug_draw_commands.h"
#include "gfx3d/light_commands.h"

// Input
#include "media/input_commands.h"

// Sound
#include "sound/sound_commands.h"

// Values
#include "foundation/error_commands.h"
#include "foundation/number_text_commands.h"
#include "values/data_commands.h"
#include "values/math_commands.h"
#include "values/string_commands.h"

// Files
#include "files/channel_commands.h"
#include "files/file_commands.h"

// Path finding
#include "path/path_commands.h"
// Network
#include "net/session_commands.h"
#include "net/socket_commands.h"
