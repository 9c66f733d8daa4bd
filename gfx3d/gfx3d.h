// 3D engine: the scene and its commands, meshes and object files, the transform stack, drawing,
// camera and lights.
#pragma once

#include "gfx3d/animation.h"
#include "gfx3d/camera.h"
#include "gfx3d/debug_draw.h"
#include "gfx3d/draw_commands.h"
#include "gfx3d/draw_mesh.h"
#include "gfx3d/lights.h"
#include "gfx3d/mesh.h"
#include "gfx3d/normal_table.h"
#include "gfx3d/object_files.h"
#include "gfx3d/object_reader.h"
#include "gfx3d/object_writer.h"
#include "gfx3d/scene.h"
#include "gfx3d/scene_commands.h"
#include "gfx3d/scene_container.h"
#include "gfx3d/shader_use.h"
#include "gfx3d/shading_values.h"
#include "gfx3d/shadows.h"
#include "gfx3d/transform_stack.h"
#include "gfx3d/vertex_buffers.h"
#include "gfx3d/view.h"
