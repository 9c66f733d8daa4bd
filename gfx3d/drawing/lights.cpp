/*
 * Turns light and fog requests into fixed-function GL state, and records in LightState what mesh
 * drawing reads. A negative id touches no GL light. It stores the special light's position and
 * colour and picks a shading mode: -1 bump, -3 shadow, any other cel. The shadow mode also opens
 * or closes the shadow pass. Other ids map to eight GL lights, each tracked by a bit in mask, and
 * lighting goes off when the mask empties.
 */
#include "gfx3d/drawing/lights.h"

#include "gfx2d/graphics_device.h"
#include "gfx3d/drawing/debug_draw.h"
#include "gfx3d/drawing/shadows.h"

#include <GL/gl.h>

#include <cmath>

namespace {

// Normalised unless too short to have a direction.
void normalise_direction(float d[3])
{
    float squared = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    // Squared length is tested, so vectors shorter than about 3e-4 stay unchanged rather than
    // dividing by almost zero.
    if (squared <= 1e-7f) return;
    float length = std::sqrt(squared);
    d[0] /= length;
    d[1] /= length;
    d[2] /= length;
}

}  // namespace

void apply_light(LightContext context, int id, int colour, const float position[3], const float direction[3],
                 float cutoff, bool debug)
{
    LightState& lights = context.lights;
    float rgba[4] = {0, 0, 0, 1};
    // Only the three colour channels are written, so alpha stays 1.
    colour_to_floats(colour, rgba);

    if (id < 0) {
        for (int k = 0; k < 3; ++k) {
            lights.special_position[k] = position[k];
            lights.special_colour[k] = rgba[k];
        }
        // The position and colour are stored even when a near-zero cutoff switches the special
        // light off.
        lights.special = std::fabs(cutoff) >= 0.00001f;
        if (id == -3) {
            lights.special_mode = 3;
            if (lights.special)
                open_shadow_pass(context.shadow_pass_open);
            else
                close_shadow_pass(context.shadow_pass_open, context.device, context.cull_mode);
        } else {
            lights.special_mode = id == -1 ? 1 : 2;
        }
        return;
    }

    // Only the low three bits count: id 9 drives GL_LIGHT1, and ids 0 and 8 share GL_LIGHT0.
    int index = id & 7;
    GLenum light = GL_LIGHT0 + index;
    if (cutoff == 0) {
        glDisable(light);
        lights.mask = uint8_t(lights.mask & ~(1u << index));
        if (lights.mask == 0) glDisable(GL_LIGHTING);
        return;
    }
    glEnable(GL_LIGHTING);
    glEnable(light);
    lights.mask = uint8_t(lights.mask | (1u << index));
    // With GL_COLOR_MATERIAL enabled, vertex colours feed the diffuse term of lit surfaces.
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);

    const float black[4] = {0, 0, 0, 1};
    float d[3] = {direction[0], direction[1], direction[2]};
    // All-zero position and direction give a directional light along +z with no ambient part.
    bool all_zero = position[0] == 0 && position[1] == 0 && position[2] == 0 && d[0] == 0 && d[1] == 0 && d[2] == 0;
    if (all_zero) {
        const float headlight[4] = {0, 0, 1, 0};
        glLightfv(light, GL_POSITION, headlight);
        glLightfv(light, GL_DIFFUSE, rgba);
        glLightfv(light, GL_AMBIENT, black);
        glLightf(light, GL_SPOT_CUTOFF, 180);
    } else if (cutoff == 180) {
        glLightf(light, GL_SPOT_CUTOFF, 180);
        normalise_direction(d);
        const float toward[4] = {-d[0], -d[1], -d[2], 0};
        glLightfv(light, GL_POSITION, toward);
        glLightfv(light, GL_DIFFUSE, rgba);
        glLightfv(light, GL_AMBIENT, black);
    } else if (cutoff > 90) {
        glLightf(light, GL_SPOT_CUTOFF, 180);
        const float place[4] = {position[0], position[1], position[2], 1};
        glLightfv(light, GL_POSITION, place);
        glLightfv(light, GL_DIFFUSE, rgba);
        glLightfv(light, GL_AMBIENT, rgba);
    } else {
        // OpenGL refuses spot cutoffs outside 0..90 (other than 180); a negative one keeps the
        // light on with the narrowest cone instead of raising an error.
        glLightf(light, GL_SPOT_CUTOFF, cutoff < 0 ? 0 : cutoff);
        normalise_direction(d);
        const float place[4] = {position[0], position[1], position[2], 1};
        glLightfv(light, GL_POSITION, place);
        glLightfv(light, GL_SPOT_DIRECTION, d);
        glLightfv(light, GL_DIFFUSE, rgba);
        glLightfv(light, GL_AMBIENT, rgba);
    }

    if (!debug) return;
    bool lights_on = lights.mask != 0;
    draw_point_at(context.device, position[0], position[1], position[2], 40, 0x80C8FF, lights_on);
    // Only spot lights get the direction line: 500 units along the normalised d.
    if (all_zero || cutoff > 90) return;
    draw_line_between(context.device, position[0], position[1], position[2], position[0] + 500 * d[0],
                      position[1] + 500 * d[1], position[2] + 500 * d[2], 3, 0x6CAAE1, lights_on);
}

// Colour -1 turns fog off. Mode non-zero gives exponential fog, with start as its density. Linear
// fog with start and end both 0 spans near_clip to far_clip.
void apply_fog(int colour, int mode, float start, float end, float near_clip, float far_clip)
{
    if (colour == -1) {
        glDisable(GL_FOG);
        return;
    }
    glEnable(GL_FOG);
    if (mode != 0) {
        glFogi(GL_FOG_MODE, GL_EXP);
        glFogf(GL_FOG_DENSITY, start);
    } else {
        glFogi(GL_FOG_MODE, GL_LINEAR);
        if (start == 0 && end == 0) {
            start = near_clip;
            end = far_clip;
        }
    }
    glFogf(GL_FOG_START, start);
    glFogf(GL_FOG_END, end);
    float rgba[4] = {0, 0, 0, 0};
    colour_to_floats(colour, rgba);
    glFogfv(GL_FOG_COLOR, rgba);
}

