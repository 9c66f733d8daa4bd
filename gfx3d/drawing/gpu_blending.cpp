/*
 * Blends two key frames of a mesh on the GPU, using one static buffer per mesh and two shader
 * programs built once. The buffer holds, in order, every frame's source vertices as FrameVertex
 * records, then frame 0's colours as four floats per source vertex, then the 32-bit corner indexes
 * all frames share. blend_programs_ready and bind_frames_buffer each build on first call and
 * record the outcome: in BlendPrograms::built and in mesh.frames_buffer_state. A failure there is
 * not retried. A draw goes ready, bind, set pointers from the offset helpers, use_blend_program,
 * draw_frames_buffer, then stop_blend_program.
 */
#include "gfx3d/drawing/gpu_blending.h"

#include "gfx2d/gl_extensions.h"
#include "gfx3d/drawing/vertex_buffers.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Frame A arrives as the vertex position, frame B as texture coordinate set 1 and frame A's
// texture coordinates as set 0, so the fixed-function attribute pointers feed the program and no
// generic attribute is needed. The arithmetic matches blend_vertices.
const char* const vertex_source = R"(
uniform float weight;
void main()
{
    vec3 b = gl_MultiTexCoord1.xyz;
    gl_Position = gl_ModelViewProjectionMatrix * vec4(b + (gl_Vertex.xyz - b) * weight, 1.0);
    gl_FrontColor = gl_Color;
    gl_TexCoord[0] = gl_MultiTexCoord0;
}
)";

// What the fixed-function path computes with texture unit 0 modulating the colour; alpha testing
// still follows the program.
const char* const textured_source = R"(
uniform sampler2D image;
void main()
{
    gl_FragColor = gl_Color * texture2D(image, gl_TexCoord[0].st);
}
)";

// Used when unit 0 has no texture: the interpolated vertex colour is the fragment colour as it is.
const char* const untextured_source = R"(
void main()
{
    gl_FragColor = gl_Color;
}
)";

// True only when all twelve entry points below were loaded, so no null function pointer is called
// later.
bool have_shader_objects()
{
    const GlExtensions& e = gl_ext;
    return e.glCreateProgramObjectARB && e.glDeleteObjectARB && e.glCreateShaderObjectARB && e.glShaderSourceARB &&
           e.glCompileShaderARB && e.glGetObjectParameterivARB && e.glAttachObjectARB && e.glLinkProgramARB &&
           e.glUseProgramObjectARB && e.glGetUniformLocationARB && e.glUniform1fARB && e.glUniform1iARB;
}

// Returns the compiled shader, or 0 after deleting an object that failed to compile.
GLhandleARB compile(GLenum kind, const char* source)
{
    GLhandleARB shader = gl_ext.glCreateShaderObjectARB(kind);
    gl_ext.glShaderSourceARB(shader, 1, &source, nullptr);
    gl_ext.glCompileShaderARB(shader);
    GLint compiled = 0;
    gl_ext.glGetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &compiled);
    if (compiled) return shader;
    gl_ext.glDeleteObjectARB(shader);
    return 0;
}

// A linked program, or 0. The shaders are only flagged for deletion: they go with the program.
GLhandleARB link(const char* fragment_source)
{
    GLhandleARB vertex = compile(GL_VERTEX_SHADER_ARB, vertex_source);
    GLhandleARB fragment = compile(GL_FRAGMENT_SHADER_ARB, fragment_source);
    GLhandleARB program = 0;
    if (vertex != 0 && fragment != 0) {
        program = gl_ext.glCreateProgramObjectARB();
        gl_ext.glAttachObjectARB(program, vertex);
        gl_ext.glAttachObjectARB(program, fragment);
        gl_ext.glLinkProgramARB(program);
        GLint linked = 0;
        gl_ext.glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
        // A failed link deletes the program, so the caller sees 0 and holds no handle.
        if (!linked) {
            gl_ext.glDeleteObjectARB(program);
            program = 0;
        }
    }
    if (vertex != 0) gl_ext.glDeleteObjectARB(vertex);
    if (fragment != 0) gl_ext.glDeleteObjectARB(fragment);
    return program;
}

// Exact equality of position, texture coordinates and the four colour floats from r; normals are
// not compared because the frames buffer carries none.
bool same_vertex(const MeshVertex& a, const MeshVertex& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.u == b.u && a.v == b.v &&
           std::memcmp(&a.r, &b.r, 4 * sizeof(float)) == 0;
}

// The triangles' corners as source indexes, which every frame shares. The CPU path draws the
// triangle vertices, so each frame's corners must name source vertices equal to them. False when
// the frames differ in their source layout or colours, or a frame's triangles are not its source
// walked as triangles; only the CPU path's working copy reproduces those.
bool collect_corners(const MeshObjectX& mesh, std::vector<uint32_t>& corners)
{
    // Corners come from frame 0's triangulation of its source, and the CPU path draws
    // working.size() vertices; an empty mesh cannot use the buffer.
    const MeshFrame& first = mesh.frames[0];
    int32_t count = mesh.working.size();
    if (count == 0) return false;
    for_each_source_triangle(first, [&](int32_t a, int32_t b, int32_t c) {
        corners.push_back(uint32_t(a));
        corners.push_back(uint32_t(b));
        corners.push_back(uint32_t(c));
    });
    if (corners.size() != size_t(count)) return false;
    for (const MeshFrame& frame : mesh.frames) {
        // Equal source counts make frame_offset's stride, taken from frame 0, right for every
        // frame.
        if (frame.source.size() != first.source.size() || frame.triangles.size() != count) return false;
        // Colours are stored once, from frame 0, so every frame must match it.
        for (int32_t k = 0; k < frame.source.size(); ++k)
            if (frame.source[k].colour != first.source[k].colour ||
                std::memcmp(&frame.source[k].r, &first.source[k].r, 4 * sizeof(float)) != 0)
                return false;
        for (int32_t k = 0; k < count; ++k)
            if (!same_vertex(frame.triangles[k], frame.source[int32_t(corners[size_t(k)])])) return false;
    }
    return true;
}

}  // namespace

// allowed false refuses without touching built. A cached result answers at once: 1 gives true, -1
// gives false.
bool blend_programs_ready(BlendPrograms& programs)
{
    if (!programs.allowed) return false;
    if (programs.built != 0) return programs.built > 0;
    // Marked failed before trying, so every early return below leaves the failure recorded.
    programs.built = -1;
    if (!have_shader_objects()) return false;
    GLhandleARB textured = link(textured_source);
    GLhandleARB untextured = link(untextured_source);
    // Both programs are needed; one that linked alone is deleted.
    if (textured == 0 || untextured == 0) {
        if (textured != 0) gl_ext.glDeleteObjectARB(textured);
        if (untextured != 0) gl_ext.glDeleteObjectARB(untextured);
        return false;
    }
    programs.textured = uint32_t(textured);
    programs.untextured = uint32_t(untextured);
    programs.textured_weight = gl_ext.glGetUniformLocationARB(textured, "weight");
    programs.untextured_weight = gl_ext.glGetUniformLocationARB(untextured, "weight");
    // The sampler uniform is set once here to unit 0, which needs the program current.
    // Fixed-function drawing is restored afterwards.
    gl_ext.glUseProgramObjectARB(textured);
    gl_ext.glUniform1iARB(gl_ext.glGetUniformLocationARB(textured, "image"), 0);
    gl_ext.glUseProgramObjectARB(0);
    programs.built = 1;
    return true;
}

// Weight 1 gives frame A and 0 gives frame B; with A.x = 4, B.x = 0 and weight 0.25 the vertex
// lands at x = 1.
void use_blend_program(const BlendPrograms& programs, bool textured, float weight)
{
    gl_ext.glUseProgramObjectARB(GLhandleARB(textured ? programs.textured : programs.untextured));
    gl_ext.glUniform1fARB(textured ? programs.textured_weight : programs.untextured_weight, weight);
}

void stop_blend_program()
{
    gl_ext.glUseProgramObjectARB(0);
}

// Resets built to 0 even after a failure, so the next blend_programs_ready tries again.
void release_blend_programs(BlendPrograms& programs)
{
    if (programs.built > 0) {
        gl_ext.glDeleteObjectARB(GLhandleARB(programs.textured));
        gl_ext.glDeleteObjectARB(GLhandleARB(programs.untextured));
    }
    programs.textured = programs.untextured = 0;
    programs.built = 0;
}

bool bind_frames_buffer(MeshObjectX& mesh)
{
    // A negative state is a lasting refusal. A positive one rebinds the existing buffer to both
    // targets.
    if (mesh.frames_buffer_state < 0 || !have_buffer_objects()) return false;
    if (mesh.frames_buffer_state > 0) {
        gl_ext.glBindBufferARB(GL_ARRAY_BUFFER_ARB, mesh.frames_buffer);
        gl_ext.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, mesh.frames_buffer);
        return true;
    }
    // Marked refused first, so a mismatch or an allocation failure is never retried.
    mesh.frames_buffer_state = -1;
    std::vector<uint8_t> bytes;
    try {
        std::vector<uint32_t> corners;
        if (!collect_corners(mesh, corners)) return false;
        // Example: 2 frames of 10 source vertices at 20 bytes each give colours at 400 and corners
        // at 400 + 160 = 560.
        bytes.resize(corners_offset(mesh) + corners.size() * sizeof(uint32_t));
        std::memcpy(bytes.data() + corners_offset(mesh), corners.data(), corners.size() * sizeof(uint32_t));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Frames are written in order, so frame k begins at frame_offset(k).
    FrameVertex* out = reinterpret_cast<FrameVertex*>(bytes.data());
    for (const MeshFrame& frame : mesh.frames)
        for (const MeshVertex& vertex : frame.source) *out++ = {vertex.x, vertex.y, vertex.z, vertex.u, vertex.v};
    float* colours = reinterpret_cast<float*>(bytes.data() + colours_offset(mesh));
    for (const MeshVertex& vertex : mesh.frames[0].source) {
        std::memcpy(colours, &vertex.r, 4 * sizeof(float));
        colours += 4;
    }
    // Returns with the buffer bound as both vertex and index data, as the fast path does.
    gl_ext.glGenBuffersARB(1, &mesh.frames_buffer);
    gl_ext.glBindBufferARB(GL_ARRAY_BUFFER_ARB, mesh.frames_buffer);
    gl_ext.glBufferDataARB(GL_ARRAY_BUFFER_ARB, GLsizeiptrARB(bytes.size()), bytes.data(), GL_STATIC_DRAW_ARB);
    gl_ext.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, mesh.frames_buffer);
    mesh.frames_buffer_state = 1;
    return true;
}

void draw_frames_buffer(const MeshObjectX& mesh)
{
    // The index pointer is a byte offset into the bound element buffer. working.size() equals the
    // corner count collect_corners checked.
    glDrawElements(GL_TRIANGLES, mesh.working.size(), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(uintptr_t(corners_offset(mesh))));
    // Only the index binding is cleared; the array buffer stays bound for the caller to release.
    gl_ext.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
}

size_t frame_offset(const MeshObjectX& mesh, int32_t frame)
{
    // Each frame takes frame 0's source count times five floats.
    return size_t(frame) * size_t(mesh.frames[0].source.size()) * sizeof(FrameVertex);
}

size_t colours_offset(const MeshObjectX& mesh)
{
    // The colours start right after the last frame, at index frames.size().
    return frame_offset(mesh, mesh.frames.size());
}

size_t corners_offset(const MeshObjectX& mesh)
{
    // The corners follow 16 bytes of colour per source vertex.
    return colours_offset(mesh) + size_t(mesh.frames[0].source.size()) * 4 * sizeof(float);
}
