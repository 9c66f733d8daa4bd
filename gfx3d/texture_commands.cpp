#include "gfx3d/texture_commands.h"

#include "foundation/engine_state.h"
#include "foundation/number_text.h"
#include "foundation/number_text_commands.h"
#include "gfx2d/graphics_device.h"
#include "gfx2d/texture_store.h"
#include "gfx3d/drawing/shading_values.h"
#include "gfx3d/scene/scene.h"
#include "gfx3d/shader_use.h"

#include <GL/gl.h>

#include <vector>

// Texture identifiers for object drawing (-1 none), bound at once with the current variant.
void set_texture(double texture_1, double texture_2)
{
    Scene* scene = engine.scene;
    if (scene == nullptr) return;
    engine.selected_texture_1 = truncate_to_int32(texture_1);
    engine.selected_texture_2 = truncate_to_int32(texture_2);
    BindTexture(*scene->device, engine.selected_texture_1, engine.selected_texture_2, engine.texture_variant != 0);
    if (scene->current_shader >= 0) {
        set_shader_integer_uniform("TextureID1", 0);
        set_shader_integer_uniform("TextureID2", 1);
    }
}

// The variant of later texture bindings (0 a texture's first GL name, else its second), and the
// selection emptied without binding.
void set_texture_variant(double flag)
{
    engine.texture_variant = truncate_to_int32(flag);
}

void reset_texture()
{
    engine.selected_texture_1 = engine.selected_texture_2 = -1;
    engine.texture_variant = 0;
}

void set_texture_offset(double du, double dv)
{
    if (engine.scene == nullptr) return;
    engine.scene->texture_offset[0] = float(du);
    engine.scene->texture_offset[1] = float(dv);
}

void set_sphere_mapping(double on)
{
    if (engine.scene != nullptr) engine.scene->sphere_mapping = on != 0;
}

// Cel-shading ramp intensities 0..1; a new ramp makes every mesh rebuild its ramp texture.
void set_shading_ramp(const DoubleArray& ramp)
{
    std::vector<uint8_t> bytes;
    for (int32_t i = 0; i < ramp.count(); ++i) {
        bytes.push_back(uint8_t(truncate_to_int32(ramp.data()[i] * 255)));
    }
    if (!set_shading_ramp_bytes(bytes.data(), int32_t(bytes.size())) || engine.scene == nullptr) return;
    // Every mesh builds its ramp texture again from the new ramp at its next cel-shaded draw.
    for (ObjectSlot& slot : engine.scene->objects)
        for (MeshObjectX& mesh : slot.meshes)
            if (mesh.ramp_texture != 0) {
                glDeleteTextures(1, &mesh.ramp_texture);
                mesh.ramp_texture = 0;
            }
}
