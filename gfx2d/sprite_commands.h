// The language's 2D drawing commands: sprites, animation frames, polygons, pixels, lines and
// rectangles, backgrounds, pixel collision and the viewport. Everything draws into the current
// target (the window or an off-screen surface) in pixel coordinates, (0, 0) top-left, y down.
// Slots and coordinates are truncated to integers unless a comment says numbers; colours are
// red + 256 × green + 65536 × blue. The smoothing flag lives with the device (set_smoothing).
#pragma once

#include "foundation/string_value.h"

void set_alpha_mode(double mode);  // 0 solid with alpha test; > 0 additive, < 0 translucent, alpha |m| up to 1
void draw_sprite(double slot, double x, double y);  // at its size, top-left corner at x, y
void stretch_sprite(double slot, double x, double y, double width, double height);  // to width × height
void zoom_sprite(double slot, double x, double y, double zoom_x, double zoom_y);  // scaled about its centre
void rotate_sprite(double slot, double x, double y, double angle);  // degrees, counter-clockwise, about its centre
void rotate_zoom_sprite(double slot, double x, double y, double angle, double zoom);  // both about its centre
void set_frame_size(double slot, double frame_width, double frame_height);  // animation grid; ignored for an empty slot
void draw_frame(double slot, double frame, double x, double y);  // frames left to right, top to bottom
void rotate_zoom_frame(double slot, double frame, double x, double y, double angle, double zoom);  // about its centre
void stretch_frame(double slot, double frame, double x, double y, double width, double height);  // to width × height
void begin_polygon(double slot, double mode);  // slot -1 untextured; mode 0 fan, 1 triangles, 2 strip
void polygon_vertex(double x, double y, double texture_x, double texture_y, double colour);  // texture x, y in pixels
void new_polygon_strip();  // the next vertex starts a new strip, joined by degenerate triangles
void end_polygon();  // draws the vertices given since begin_polygon
void set_pixel(double x, double y, double colour);  // the sprite colour key draws with alpha 0
void draw_line(double x1, double y1, double x2, double y2, double colour);  // both end pixels set
void draw_rectangle(double x, double y, double width, double height, double colour);  // filled; negative sizes extend left / up from x + 1, y + 1
void load_background(const StringValue& file);  // background 0, drawn behind every frame; error 3 and black screen on failure
void draw_background(double number);  // background 0..7 at the target's top-left
bool sprite_collision(double slot1, double x1, double y1, double slot2, double x2, double y2);  // opaque pixels overlap
bool frame_collision(double slot1, double frame1, double x1, double y1, double slot2, double frame2, double x2,
                     double y2);  // the same for animation frames
void set_viewport(double x, double y, double width, double height);  // 2D drawing area; width or height 0: whole window
