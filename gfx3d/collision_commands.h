// 3D scene, collision and picking: spheres, boxes and rays against an object's triangles as the
// object would be drawn under the current transform (its scale left out), and the object under a
// window pixel.
#pragma once

#include <cstdint>

bool sphere_hits_object(double id, double frame, double radius, double x, double y, double z);  // The sphere touches a triangle.
bool box_hits_object(double id, double frame, double x, double y, double z, double size_x, double size_y, double size_z);  // The box, turned with the transform, overlaps a triangle.
double ray_hits_object(double id, double frame, double x, double y, double z, double dx, double dy, double dz);  // Nearest hit distance in front, else the closest behind (negative), else 0.
bool sphere_hits_transform_box(double x, double y, double z, double radius, double size_x, double size_y, double size_z);  // The sphere touches the box around the transform's origin.
int32_t last_hit_triangle();                                    // Triangle of the last test's hit (0 after a miss).
int32_t pick_object(double x, double y);                        // Nearest object drawn in this or the last frame under a window pixel (as drawn, scale included), or -1.
