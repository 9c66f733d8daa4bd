// The 3D view: per-frame set-up, camera, depth clearing, leaving for 2D, and the mapping between
// the scene and the screen.
#pragma once

#include "foundation/string_value.h"

// Ends a shadow pass, clears depth, sets projection and render state and resets the camera,
// culling, lights, textures and the transform stack for a new frame.
void setup_3d_view(double near_distance, double far_distance, double field_of_view);
// Ends a shadow pass and returns to the device's 2D projection.
void leave_3d_view();
void clear_depth();
void set_camera(double eye_x, double eye_y, double eye_z, double target_x, double target_y, double target_z);
// Used by the next set_camera; every view set-up puts it back to (0, 1, 0).
void set_camera_up(double x, double y, double z);
// -1, 0 or 1 by the sign: culling off, or back faces culled with clockwise (1) or
// counter-clockwise (-1) front faces.
void set_cull_mode(double mode);
// Window pixels (y down) and depth 0..1 of a scene point under the current matrices and
// viewport; false (outputs untouched) when it projects to w = 0.
bool project_to_screen(double x, double y, double z, double& screen_x, double& screen_y, double& screen_z);
// The scene point under a window pixel at depth 0..1; false when the matrices have no inverse.
bool unproject_from_screen(double screen_x, double screen_y, double screen_z, double& x, double& y, double& z);

// Texture identifiers for object drawing (-1 none), bound at once with the current variant.
void set_texture(double texture_1, double texture_2);
// Text at a point of the scene in the current font.
void draw_text_3d(const StringValue& text, double x, double y, double z, double size);
// A sprite standing on a point of the scene, facing the camera; culled as counter-clockwise
// front faces while it draws, then the program's cull mode applies again.
void draw_sprite_3d(double texture, double x, double y, double z, double scale);
