// 3D drawing, lights and fog.
#pragma once

void set_light(double id, double colour, double x, double y, double z, double dx, double dy, double dz, double cutoff);  // Light 0..7, or a special shading mode.
void set_camera_light(double id, double colour);                // A directional light from the camera toward the origin.
void set_fog(double colour, double mode, double start, double end);  // Colour -1 ends fog; mode 0 linear, else exponential.
