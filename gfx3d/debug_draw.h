// Debug drawing in the 3D view: axes, points and lines, untextured and unlit.
#pragma once

// Each ends with the colour (1, 1, 1, alpha); lights_on turns lighting off for the drawing only.
// Axes: 20-unit red, green and blue arrows at a world position (drawn under the view matrix);
// texturing comes back afterwards when a texture is selected.
void draw_axes_at(const float view_matrix[16], float x, float y, float z, bool lights_on, bool texture_selected,
                  float alpha);
// Size and width clamped to 1..512 pixels; drawn under the current modelview. Texturing stays off.
void draw_point_at(float x, float y, float z, float size, int colour, bool lights_on, float alpha);
void draw_line_between(float x1, float y1, float z1, float x2, float y2, float z2, float width, int colour,
                       bool lights_on, float alpha);

// 0xBBGGRR as floats 0..1.
void colour_to_floats(int colour, float out[3]);
