// Debug drawing in the 3D view: axes, points and lines, unlit.
#pragma once

class GraphicsDevice;

// Each ends with the colour (1, 1, 1, the device's alpha); lights_on turns lighting off for the
// drawing only. Axes: 20-unit red, green and blue arrows at a world position (drawn under the view
// matrix), texturing off while they are drawn and as it was afterwards.
void draw_axes_at(GraphicsDevice& device, const float view_matrix[16], float x, float y, float z, bool lights_on);
// Size and width clamped to 1..512 pixels; drawn under the current modelview with no texture bound.
void draw_point_at(GraphicsDevice& device, float x, float y, float z, float size, int colour, bool lights_on);
void draw_line_between(GraphicsDevice& device, float x1, float y1, float z1, float x2, float y2, float z2,
                       float width, int colour, bool lights_on);

// 0xBBGGRR as floats 0..1.
void colour_to_floats(int colour, float out[3]);
