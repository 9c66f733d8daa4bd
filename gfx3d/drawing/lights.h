// The eight OpenGL lights, the special light that selects bump mapping, cel shading or stencil
// shadows, and fog.
#pragma once

#include <cstdint>

class GraphicsDevice;

struct LightState {
    uint8_t mask = 0;              // bit i while GL light i is on
    bool special = false;          // a special mode is in force
    uint8_t special_mode = 0;      // 1 bump mapping, 2 cel shading, 3 stencil shadows
    float special_position[3] = {0, 0, 0};
    float special_colour[3] = {0, 0, 0};
};

// What a light command may touch besides the lights: the shadow pass (opened and closed by the
// shadow mode) and what closing it needs.
struct LightContext {
    LightState& lights;
    bool& shadow_pass_open;
    GraphicsDevice& device;
    int cull_mode;
};

// Negative ids choose a special mode (-1 bump, -3 shadows, any other cel) that takes effect when
// the cutoff is not 0. Otherwise GL light id & 7: cutoff 0 off; position and direction all 0 a
// headlight; cutoff 180 directional along the direction; above 90 a point light; else a spot.
// debug draws the light's position (and a spot's direction) under the current modelview.
void apply_light(LightContext context, int id, int colour, const float position[3], const float direction[3],
                 float cutoff, bool debug);

// colour -1 turns fog off. mode 0 linear from start to end (both 0: the near and far distances),
// otherwise exponential with start as the density.
void apply_fog(int colour, int mode, float start, float end, float near_clip, float far_clip);
