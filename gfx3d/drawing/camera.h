// The view side of the 3D scene: projection, the look-at camera, the view matrix and the six
// frustum planes objects are culled against.
#pragma once

#include <cstdint>

class GraphicsDevice;

// Everything the camera commands keep between calls. The scene owns one.
struct CameraState {
    float near_clip = 1;
    float far_clip = 1200;
    float view_cone_tangent = 1;   // tan of the field of view plus a margin; sizes cel outlines
    float eye[3] = {0, 0, 0};
    float target[3] = {0, 0, -1};
    float up[3] = {0, 1, 0};
    float view_matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The 3D projection and GL viewport of the last set-up, kept so that picking works after the
    // frame went back to 2D.
    float projection_matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int32_t viewport[4] = {0, 0, 1, 1};
    // Right, left, bottom, top, far, near; (a, b, c) of unit length.
    float frustum[6][4] = {};
};

// Viewport from the device's viewport rectangle and the projection. A field of view of 0 or less
// chooses the orthographic branch, whose cone for outlines is nearly flat. Leaves the modelview
// matrix at identity.
void apply_projection(CameraState& camera, const GraphicsDevice& device, float near_clip, float far_clip,
                      float field_of_view);

// The look-at from camera.eye toward camera.target with camera.up, then the view matrix and the
// frustum planes read back from OpenGL. Emptying the transform stack is the scene's part.
void apply_camera(CameraState& camera);

// The six planes of C = projection × modelview (column-major), normalised.
void frustum_planes_from(const float projection[16], const float modelview[16], float planes[6][4]);

// True when the sphere lies wholly outside one of the planes.
bool sphere_outside_frustum(const float planes[6][4], const float centre[3], float radius);

// Window coordinates (y down from the top, depth 0..1) of a point under the current OpenGL
// matrices and viewport. False, outputs untouched, when the point maps to w = 0.
bool project_point(float x, float y, float z, float& screen_x, float& screen_y, float& screen_z);
// The way back, with y given from the top of the window of that height. False when the matrices
// cannot be inverted or the point maps to w = 0.
bool unproject_point(float screen_x, float screen_y, float screen_z, int window_height, float& x, float& y,
                     float& z);
// The same through the camera's kept projection, view matrix and viewport instead of OpenGL's
// current matrices.
bool unproject_through_camera(const CameraState& camera, float screen_x, float screen_y, float screen_z,
                              int window_height, float& x, float& y, float& z);

// The upper 3 × 3 part of m is a rotation plus scale; carries a world point into object space by
// the transposed rotation (what the shading modes and the outline use for the light and eye).
void world_to_object(const float m[16], const float point[3], float out[3]);

// Lengths of the first three columns of m: how much it scales along each object axis.
void column_lengths(const float m[16], float lengths[3]);
// The largest of them: the scale a bounding sphere grows by.
float largest_column_scale(const float m[16]);
