// 3D drawing, debug drawing: unlit axes, points and lines in the scene.
#pragma once

void draw_axes(double x, double y, double z);                   // Red, green and blue arrows 20 units long.
void draw_point_3d(double x, double y, double z, double size, double colour);  // A point, size 1..512 pixels.
void draw_line_3d(double x1, double y1, double z1, double x2, double y2, double z2, double width, double colour);  // A line, width 1..512 pixels.
