// 3D engine: the scene, meshes and object files, the transform stack.
#pragma once

#include "gfx3d/mesh.h"
#include "gfx3d/normal_table.h"
#include "gfx3d/object_reader.h"
#include "gfx3d/object_writer.h"
#include "gfx3d/transform_stack.h"
