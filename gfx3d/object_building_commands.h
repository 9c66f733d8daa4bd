// 3D scene, building a one-frame object by commands, vertex by vertex.
#pragma once

void set_normal_mode(double mode);                              // Normals of built objects: 0 none, 1 per face, 2 smoothed.
void begin_object(double id);                                   // Empties the slot and starts building into it.
void add_object_vertex(double x, double y, double z, double u, double v, double colour);  // The next vertex of the strip.
void new_object_strip();                                        // Starts a new strip.
void end_object();                                              // Makes the object drawable, with normals by the mode.
