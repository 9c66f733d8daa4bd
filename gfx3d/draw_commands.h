// The language's commands for drawing objects and for lights, fog and debug drawing in the 3D view.
#pragma once

// The object between two frames at time 0..1 of the way (wrapped into 0..1 when looping), with
// the selected textures. Identifiers outside 0..4095 fail with error 7; empty slots draw nothing.
void draw_animated_object(double id, double from_frame, double to_frame, double time, double loop);
// One frame, unblended.
void draw_object_frame(double id, double frame);

// id 0..7 (taken & 7) a GL light: cutoff 0 off, 180 directional along (dx, dy, dz), above 90 a
// point light at (x, y, z), else a spot light; position and direction all 0 a headlight.
// Negative ids choose a special mode for the following draws: -1 bump mapping, -3 stencil
// shadows, others cel shading; cutoff 0 ends it. In debug mode the light is drawn.
void set_light(double id, double colour, double x, double y, double z, double dx, double dy, double dz,
               double cutoff);
// A directional light from the camera's side toward the origin.
void set_camera_light(double id, double colour);
// colour -1 ends fog; mode 0 linear from start to end (both 0: the view's near and far), else
// exponential with density start.
void set_fog(double colour, double mode, double start, double end);

// Red, green and blue arrows 20 units long at a point of the scene.
void draw_axes(double x, double y, double z);
// Size and width in pixels, clamped to 1..512.
void draw_point_3d(double x, double y, double z, double size, double colour);
void draw_line_3d(double x1, double y1, double z1, double x2, double y2, double z2, double width, double colour);
