#include "gfx3d/drawing/draw_mesh.h"

#include "gfx2d/graphics_device.h"
#include "gfx2d/sprite_batch.h"
#include "gfx2d/texture_store.h"
#include "gfx3d/drawing/animation.h"
#include "gfx3d/drawing/shading_values.h"
#include "gfx3d/drawing/shadows.h"
#include "gfx3d/drawing/texture_units.h"
#include "gfx3d/drawing/vertex_buffers.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

constexpr int mode_bump = 1;
constexpr int mode_cel = 2;
constexpr int mode_shadow = 3;

// Attribute address: an offset into the bound buffer (base null) or into client memory.
const void* attribute(const MeshVertex* base, size_t offset)
{
    return reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(base) + offset);
}

// GL name of a selected texture, 0 when there is none to use.
GLuint texture_name(int32_t id, const MeshDrawState& state, const GrowableArray<uint32_t>* names)
{
    if (id < 0) return 0;
    if (names != nullptr) return id < names->size() ? (*names)[id] : 0;
    if (state.device.slots == nullptr || id >= texture_slot_count) return 0;
    const TextureSlot& slot = state.device.slots[id];
    return state.variant != 0 ? slot.mipmapped_texture : slot.texture;
}

void bind_on_unit(int unit, GLuint name)
{
    select_texture_unit(unit);
    if (name == 0) {
        glDisable(GL_TEXTURE_2D);
        return;
    }
    glBindTexture(GL_TEXTURE_2D, name);
    glEnable(GL_TEXTURE_2D);
}

void coordinates_on_unit(int unit, const MeshVertex* base, size_t offset)
{
    select_client_unit(unit);
    glTexCoordPointer(2, GL_FLOAT, sizeof(MeshVertex), attribute(base, offset));
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

// A texture number a scene container gives its mesh, or -1 when the slot has no such name.
int32_t container_texture(int32_t index, const GrowableArray<uint32_t>& names)
{
    return index >= 0 && index < names.size() ? index : -1;
}

// Through the device, which records what is bound: with both selected the first goes on unit 1
// and the second on unit 0, otherwise the first on unit 0. Bump mapping relies on it (normal map
// on unit 0).
void bind_selected(const MeshDrawState& state, const GrowableArray<uint32_t>* names)
{
    if (names != nullptr) {
        BindTexture(state.device, container_texture(state.texture1, *names), container_texture(state.texture2, *names),
                    false, names->data());
        return;
    }
    BindTexture(state.device, state.texture1, state.texture2, state.variant != 0);
}

// Without a special mode: the first texture on unit 0, the second (only with the first and
// multitexture) on unit 1; 0 where a unit draws untextured.
struct PlainTextures {
    GLuint first, second;
};

PlainTextures plain_textures(const MeshDrawState& state, const GrowableArray<uint32_t>* names)
{
    GLuint first = texture_name(state.texture1, state, names);
    GLuint second = first != 0 && have_multitexture() ? texture_name(state.texture2, state, names) : 0;
    return {first, second};
}

void bind_plain_textures(PlainTextures textures)
{
    if (have_multitexture()) bind_on_unit(1, textures.second);
    bind_on_unit(0, textures.first);
}

void set_up_textures(const MeshObjectX& mesh, int special_mode, const MeshDrawState& state,
                     const GrowableArray<uint32_t>* names, const MeshVertex* base)
{
    bool multitexture = have_multitexture();
    if (special_mode == mode_bump && multitexture) {
        bind_selected(state, names);
        select_texture_unit(1);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        coordinates_on_unit(1, base, offsetof(MeshVertex, u));
        select_texture_unit(0);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_DOT3_RGB);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PRIMARY_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
        coordinates_on_unit(0, base, offsetof(MeshVertex, u));
        glColorPointer(3, GL_FLOAT, sizeof(MeshVertex), attribute(base, offsetof(MeshVertex, lx)));
        glEnableClientState(GL_COLOR_ARRAY);
        return;
    }
    if (special_mode == mode_cel && multitexture) {
        bind_on_unit(1, mesh.ramp_texture);
        coordinates_on_unit(1, base, offsetof(MeshVertex, bx));
        GLuint first = texture_name(state.texture1, state, names);
        bind_on_unit(0, first);
        if (first != 0) coordinates_on_unit(0, base, offsetof(MeshVertex, u));
        return;
    }
    PlainTextures textures = plain_textures(state, names);
    bind_plain_textures(textures);
    if (textures.second != 0) coordinates_on_unit(1, base, offsetof(MeshVertex, u));
    if (textures.first != 0) coordinates_on_unit(0, base, offsetof(MeshVertex, u));
}

void disable_client_arrays()
{
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    if (have_multitexture()) {
        select_client_unit(1);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        select_client_unit(0);
    }
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

float mean_column_scale(const float m[16])
{
    float lengths[3];
    column_lengths(m, lengths);
    return (lengths[0] + lengths[1] + lengths[2]) / 3;
}

// What every drawn object leaves behind: modulating texture units, no colour material, the
// current colour white at the global alpha, and smooth shading if the draw flattened it.
void reset_after_draw(float alpha, bool flattened)
{
    if (flattened) glShadeModel(GL_SMOOTH);
    if (have_multitexture()) {
        select_texture_unit(1);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        select_texture_unit(0);
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisable(GL_COLOR_MATERIAL);
    glColor4f(1, 1, 1, alpha);
}

// The black rim of cel shading: the back faces of a copy pushed out along the normals, sized so
// the rim keeps about the same width on screen whatever the distance.
void draw_cel_outline(MeshObjectX& mesh, const MeshFrame& frame, const float m[16], int32_t count,
                      const MeshDrawState& state, const GrowableArray<uint32_t>* names)
{
    float eye[3];
    world_to_object(m, state.camera.eye, eye);
    float d[3] = {eye[0] - frame.centre[0], eye[1] - frame.centre[1], eye[2] - frame.centre[2]};
    float e = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) * state.camera.view_cone_tangent * 0.003f;
    for (int32_t level = 0; level <= state.transforms.depth; ++level) {
        const float* composed = state.transforms.compose();
        if (is_identity(composed)) continue;
        float mean = mean_column_scale(composed);
        e /= mean * mean;
    }
    if (!(e <= frame.radius * 0.5f)) return;
    e = std::max(e, 1e-7f);

    apply_cull_mode(-state.cull_mode);
    MeshVertex* vertices = mesh.working.data();
    for (int32_t k = 0; k < count; ++k) {
        vertices[k].x += vertices[k].nx * e;
        vertices[k].y += vertices[k].ny * e;
        vertices[k].z += vertices[k].nz * e;
    }
    // The moved copy goes to the stream buffer, whatever the first pass drew from.
    const MeshVertex* base = upload_vertices(mesh, false, vertices, count);
    glVertexPointer(3, GL_FLOAT, sizeof(MeshVertex), attribute(base, 0));
    glEnableClientState(GL_VERTEX_ARRAY);
    disable_texturing();
    glDisable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glColor3f(0, 0, 0);
    glDepthFunc(GL_LEQUAL);
    glDrawArrays(GL_TRIANGLES, 0, count);
    glDepthFunc(GL_LESS);
    glDisableClientState(GL_VERTEX_ARRAY);
    unbind_vertex_buffer();
    bind_selected(state, names);
    apply_cull_mode(state.cull_mode);
}

// Without a special mode, lights, sphere mapping, texture offset, fog or a second texture the
// fixed-function drawing is a textured, coloured triangle list, which the blend program draws
// alike from the buffer of every frame: nothing is blended on the CPU or uploaded. False when
// this draw needs the CPU path (nothing done then).
bool draw_blended_on_gpu(MeshObjectX& mesh, FrameChoice choice, int32_t count, const float m[16],
                         const MeshDrawState& state, const GrowableArray<uint32_t>* names)
{
    if (state.blend_programs == nullptr || state.lights.mask != 0 || state.sphere_mapping ||
        state.texture_offset[0] != 0 || state.texture_offset[1] != 0 || !have_multitexture() ||
        glIsEnabled(GL_FOG))
        return false;
    PlainTextures textures = plain_textures(state, names);
    if (textures.second != 0 || count != mesh.working.size() || !blend_programs_ready(*state.blend_programs) ||
        !bind_frames_buffer(mesh))
        return false;

    const MeshVertex* none = nullptr;
    auto at = [none](size_t offset) { return attribute(none, offset); };
    size_t a = frame_offset(mesh, choice.a), b = frame_offset(mesh, choice.b);
    glVertexPointer(3, GL_FLOAT, sizeof(FrameVertex), at(a));
    glEnableClientState(GL_VERTEX_ARRAY);
    select_client_unit(1);
    glTexCoordPointer(3, GL_FLOAT, sizeof(FrameVertex), at(b));
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    bind_plain_textures(textures);
    if (textures.first != 0) {
        select_client_unit(0);
        glTexCoordPointer(2, GL_FLOAT, sizeof(FrameVertex), at(a + offsetof(FrameVertex, u)));
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    if (mesh.has_colours) {
        glColorPointer(4, GL_FLOAT, 4 * sizeof(float), at(colours_offset(mesh)));
        glEnableClientState(GL_COLOR_ARRAY);
    }
    use_blend_program(*state.blend_programs, textures.first != 0, choice.weight);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMultMatrixf(m);
    draw_frames_buffer(mesh);
    glPopMatrix();
    stop_blend_program();
    disable_client_arrays();
    unbind_vertex_buffer();
    return true;
}

// Normals (and tangents) the shading modes need, generated once. Generation works on the source
// vertices, so the triangles are expanded again to carry the result, and a static buffer made
// from the old triangles is dropped.
void prepare_special(MeshObjectX& mesh, int special_mode, const MeshDrawState& state)
{
    int32_t normals_before = mesh.normals_present, tangents_before = mesh.tangents_present;
    if (special_mode == mode_cel)
        generate_normals_and_tangents(mesh, true, false, false);
    else if (special_mode == mode_bump)
        generate_normals_and_tangents(mesh, true, state.normal_mode == 2, true);
    else if (special_mode == mode_shadow)
        generate_normals_and_tangents(mesh, true, false, false);
    if (mesh.normals_present != normals_before || mesh.tangents_present != tangents_before) {
        mesh.build_drawable();
        drop_static_buffers(mesh);
    }
    if (special_mode == mode_cel && mesh.ramp_texture == 0) build_ramp_texture(mesh, state.device.bgra_supported != 0);
    if (special_mode == mode_shadow && mesh.shadow_triangles.empty()) build_shadow_data(mesh);
}

}  // namespace

void draw_mesh(MeshObjectX& mesh, int32_t from, int32_t to, float time, bool loop, const MeshDrawState& state,
               const GrowableArray<uint32_t>* names)
{
    flush_sprite_batch();  // sprites drawn before the mesh stay under it
    if (mesh.frames.empty() || mesh.frames[0].source.empty()) return;
    FrameChoice choice = choose_frames(mesh.frames.size(), from, to, time, loop);

    const float* m = state.transforms.compose();
    const MeshFrame& frame_a = mesh.frames[choice.a];
    float centre[3];
    for (int row = 0; row < 3; ++row)
        centre[row] = m[row] * frame_a.centre[0] + m[4 + row] * frame_a.centre[1] + m[8 + row] * frame_a.centre[2] +
                      m[12 + row];
    if (sphere_outside_frustum(state.camera.frustum, centre, frame_a.radius * largest_column_scale(m))) return;

    float alpha = state.device.current_alpha;
    if (mesh.has_colours || alpha != 1) {
        glColor4f(1, 1, 1, alpha);
        glEnable(GL_COLOR_MATERIAL);
    }
    int special_mode = state.lights.special ? state.lights.special_mode : 0;
    if (special_mode != 0) prepare_special(mesh, special_mode, state);
    if (mesh.working.empty()) mesh.build_drawable();

    // Frames of a well-formed object all have the working copy's size; a damaged file may not,
    // and nothing is read past the shortest.
    const MeshFrame& a = mesh.frames[choice.a];
    const MeshFrame& b = mesh.frames[choice.b];
    int32_t count = std::min({mesh.working.size(), a.triangles.size(), b.triangles.size()});

    float light[3] = {0, 0, 0};
    if (special_mode != 0) world_to_object(m, state.lights.special_position, light);

    if (special_mode == mode_shadow) {
        if (mesh.shadow_triangles.size() * 3 <= count) {
            glMatrixMode(GL_MODELVIEW);
            glPushMatrix();
            glMultMatrixf(m);
            mark_silhouette(mesh, a.triangles.data(), light);
            draw_shadow_volume(mesh, a.triangles.data(), light);
            glPopMatrix();
        }
        glDisable(GL_COLOR_MATERIAL);
        glColor4f(1, 1, 1, alpha);
        return;
    }

    // A colour that is the same at the three corners of every triangle needs no interpolation:
    // flat shading draws the same picture with less work per pixel. Lighting and the special
    // modes make colours per corner and keep smooth shading.
    GLint shade_model = GL_FLAT;
    if (special_mode == 0 && state.lights.mask == 0 && (!mesh.has_colours || mesh.one_colour_per_triangle))
        glGetIntegerv(GL_SHADE_MODEL, &shade_model);
    bool flattened = shade_model == GL_SMOOTH;
    if (flattened) glShadeModel(GL_FLAT);

    if (special_mode == 0 && draw_blended_on_gpu(mesh, choice, count, m, state, names)) {
        reset_after_draw(alpha, flattened);
        return;
    }

    float du = state.texture_offset[0], dv = state.texture_offset[1];
    const MeshVertex* vertices = a.triangles.data();
    bool static_frame = false;
    if (special_mode == 0 && choice.weight == 0 && du == 0 && dv == 0) {
        static_frame = choice.a == 0;
    } else {
        MeshVertex* working = mesh.working.data();
        if (choice.weight != 0)
            blend_vertices(working, a.triangles.data(), b.triangles.data(), count, choice.weight, du, dv);
        else
            copy_vertices(working, a.triangles.data(), count, du, dv);
        if (special_mode != 0 && have_multitexture()) {
            if (special_mode == mode_bump)
                compute_bump_values(working, (choice.weight != 0 ? b : a).triangles.data(), count, light);
            else
                compute_cel_values(working, count, light, mesh.ramp_scale);
        }
        vertices = working;
    }

    const MeshVertex* base = upload_vertices(mesh, static_frame, vertices, count);
    glVertexPointer(3, GL_FLOAT, sizeof(MeshVertex), attribute(base, 0));
    glEnableClientState(GL_VERTEX_ARRAY);
    set_up_textures(mesh, special_mode, state, names, base);
    if (mesh.has_colours && special_mode == 0) {
        glColorPointer(4, GL_FLOAT, sizeof(MeshVertex), attribute(base, offsetof(MeshVertex, r)));
        glEnableClientState(GL_COLOR_ARRAY);
    }
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMultMatrixf(m);
    if (state.lights.mask != 0 || state.sphere_mapping) {
        glNormalPointer(GL_FLOAT, sizeof(MeshVertex), attribute(base, offsetof(MeshVertex, nx)));
        glEnableClientState(GL_NORMAL_ARRAY);
    }
    if (state.sphere_mapping) {
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
    }
    glDrawArrays(GL_TRIANGLES, 0, count);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    disable_client_arrays();
    unbind_vertex_buffer();

    if (special_mode == mode_cel && state.cull_mode != 0 && vertices == mesh.working.data())
        draw_cel_outline(mesh, a, m, count, state, names);

    glPopMatrix();
    reset_after_draw(alpha, flattened);
}

void draw_slot_meshes(GrowableArray<MeshObjectX>& meshes, bool multi_mesh, const GrowableArray<uint32_t>& names,
                      int32_t from, int32_t to, float time, bool loop, MeshDrawState state)
{
    if (!multi_mesh) {
        if (!meshes.empty()) draw_mesh(meshes[0], from, to, time, loop, state, nullptr);
        return;
    }
    for (MeshObjectX& mesh : meshes) {
        state.texture1 = names.empty() ? -1 : container_texture(mesh.texture_a, names);
        state.texture2 = names.empty() ? -1 : container_texture(mesh.texture_b, names);
        state.variant = 0;
        bind_selected(state, &names);
        draw_mesh(mesh, from, to, time, loop, state, &names);
    }
}
