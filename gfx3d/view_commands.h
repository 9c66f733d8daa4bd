// 3D scene, the view: set-up of a 3D frame, the camera, culling, and points between the scene and
// the screen.
#pragma once

void setup_3d_view(double near_distance, double far_distance, double field_of_view);  // First thing of every 3D frame; values that give no projection are clamped.
void leave_3d_view();                                           // Back to the device's 2D projection.
void clear_depth();                                             // Clears the depth buffer.
void set_camera(double eye_x, double eye_y, double eye_z, double target_x, double target_y, double target_z);  // Looks from the eye toward the target.
void set_camera_up(double x, double y, double z);               // Up of the next set_camera; (0, 1, 0) after set-up.
void set_cull_mode(double mode);                                // 0 off; 1 or -1 culls back faces, clockwise or counter-clockwise front.
bool project_to_screen(double x, double y, double z, double& screen_x, double& screen_y, double& screen_z);  // A scene point's window pixel and depth.
bool unproject_from_screen(double screen_x, double screen_y, double screen_z, double& x, double& y, double& z);  // The scene point under a window pixel.
