/*
 * Sets up and reads back the fixed-function OpenGL view. apply_projection loads the projection and
 * records the viewport. apply_camera builds the look-at modelview and stores both matrices and the
 * frustum planes, which therefore reflect whatever projection is loaded when it runs. Projecting
 * and unprojecting go between coordinates and window pixels, either through OpenGL's current
 * matrices or through the copies kept in CameraState, which stay usable after the frame returns to
 * 2D.
 */
#include "gfx3d/drawing/camera.h"

#include "gfx2d/graphics_device.h"

#include <GL/gl.h>

#include <cmath>

namespace {

constexpr float pi = 3.1415927f;

// Normalised in place; a zero vector stays zero rather than becoming NaN.
void normalise(float v[3])
{
    float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length == 0) return;
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
}

void cross(const float a[3], const float b[3], float out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// out := a × b, column-major 4 × 4, in double for the inversion's sake.
void multiply(const double a[16], const double b[16], double out[16])
{
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            // a[k * 4 + row] is row `row`, column k in column-major order, so each entry sums a's
            // row against b's column.
            for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[column * 4 + k];
            out[column * 4 + row] = sum;
        }
}

void read_matrices(double projection[16], double modelview[16])
{
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
}

// Gauss-Jordan with partial pivoting; false for a singular matrix.
bool invert(const double m[16], double out[16])
{
    // The augmented matrix [M | I] is built row-major; once the left half is reduced to the
    // identity, the right half holds the inverse.
    double a[4][8];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            a[row][column] = m[column * 4 + row];
            a[row][column + 4] = row == column ? 1 : 0;
        }
    for (int column = 0; column < 4; ++column) {
        int pivot = column;
        for (int row = column + 1; row < 4; ++row)
            if (std::fabs(a[row][column]) > std::fabs(a[pivot][column])) pivot = row;
        // A pivot this small counts as zero: the matrix is singular and out is left untouched.
        if (std::fabs(a[pivot][column]) < 1e-300) return false;
        if (pivot != column)
            for (int k = 0; k < 8; ++k) std::swap(a[pivot][k], a[column][k]);
        double scale = 1 / a[column][column];
        for (int k = 0; k < 8; ++k) a[column][k] *= scale;
        for (int row = 0; row < 4; ++row) {
            if (row == column) continue;
            double factor = a[row][column];
            if (factor == 0) continue;
            for (int k = 0; k < 8; ++k) a[row][k] -= factor * a[column][k];
        }
    }
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) out[column * 4 + row] = a[row][column + 4];
    return true;
}

}  // namespace

void apply_projection(CameraState& camera, const GraphicsDevice& device, float near_clip, float far_clip,
                      float field_of_view)
{
    int x = 0, y = 0, w = 0, h = 0;
    device.GetViewport(&x, &y, &w, &h);
    // The device rectangle counts y from the top and OpenGL's from the bottom, e.g. height 600, y
    // 100, h 200 gives a GL y of 300.
    glViewport(x, device.height - y - h, w, h);
    camera.viewport[0] = x;
    camera.viewport[1] = device.height - y - h;
    camera.viewport[2] = w;
    camera.viewport[3] = h;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A viewport of no height would divide by zero; such a view shows nothing either way.
    float aspect = h != 0 ? float(w) / float(h) : 1.0f;
    if (field_of_view > 0) {
        // The field of view is the full vertical angle in degrees, so fov × π / 360 is half of it
        // in radians. For example, 90 gives tan 45° = 1, so top equals near_clip.
        float top = near_clip * std::tan(field_of_view * pi / 360);
        glFrustum(-aspect * top, aspect * top, -top, top, near_clip, far_clip);
    } else {
        // The magnitude of a negative field of view sizes the orthographic box, enlarged 100
        // times; view_cone_tangent becomes tan 89°, about 57.
        float top = near_clip * std::tan(-field_of_view * pi / 360) * 100;
        glOrtho(-aspect * top, aspect * top, -top, top, near_clip, far_clip);
        camera.view_cone_tangent = std::tan(89 * pi / 180);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void apply_camera(CameraState& camera)
{
    // f points from the target back to the eye (the camera's +z). Normalising s and u keeps the
    // axes unit length when up is not perpendicular to f.
    float f[3] = {camera.eye[0] - camera.target[0], camera.eye[1] - camera.target[1], camera.eye[2] - camera.target[2]};
    normalise(f);
    float s[3], u[3];
    cross(camera.up, f, s);
    normalise(s);
    cross(f, s, u);
    normalise(u);
    // Rows s, u, f, stored column-major.
    const float rotation[16] = {s[0], u[0], f[0], 0, s[1], u[1], f[1], 0, s[2], u[2], f[2], 0, 0, 0, 0, 1};
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // OpenGL post-multiplies, so vertices are first translated to put the eye at the origin and
    // then rotated onto s, u and f.
    glMultMatrixf(rotation);
    glTranslatef(-camera.eye[0], -camera.eye[1], -camera.eye[2]);

    // Read back after the modelview is built, so the stored planes combine this view with the
    // projection loaded now.
    glGetFloatv(GL_MODELVIEW_MATRIX, camera.view_matrix);
    glGetFloatv(GL_PROJECTION_MATRIX, camera.projection_matrix);
    frustum_planes_from(camera.projection_matrix, camera.view_matrix, camera.frustum);
}

void frustum_planes_from(const float projection[16], const float modelview[16], float planes[6][4])
{
    // c[row][column] of C = P × V.
    float c[4][4];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += projection[k * 4 + row] * modelview[column * 4 + k];
            c[row][column] = sum;
        }
    // (row to combine with row 3, sign): right, left, bottom, top, far, near.
    const int rows[6] = {0, 0, 1, 1, 2, 2};
    const float signs[6] = {-1, 1, 1, -1, -1, 1};
    // Each plane is row 3 plus or minus one of rows 0..2 of C, e.g. left = row 3 + row 0, from the
    // clip test −w ≤ x ≤ w.
    for (int p = 0; p < 6; ++p) {
        for (int k = 0; k < 4; ++k) planes[p][k] = c[3][k] + signs[p] * c[rows[p]][k];
        float length = std::sqrt(planes[p][0] * planes[p][0] + planes[p][1] * planes[p][1] + planes[p][2] * planes[p][2]);
        if (length == 0) continue;
        // After dividing all four terms by the normal's length, the plane equation gives signed
        // distances, which sphere_outside_frustum compares with a radius.
        for (int k = 0; k < 4; ++k) planes[p][k] /= length;
    }
}

bool sphere_outside_frustum(const float planes[6][4], const float centre[3], float radius)
{
    // Outside only when the centre lies more than the radius behind some single plane, e.g.
    // distance −5 with radius 3.
    for (int p = 0; p < 6; ++p)
        if (planes[p][0] * centre[0] + planes[p][1] * centre[1] + planes[p][2] * centre[2] + planes[p][3] < -radius)
            return true;
    return false;
}

bool project_point(float x, float y, float z, float& screen_x, float& screen_y, float& screen_z)
{
    double projection[16], modelview[16], c[16];
    read_matrices(projection, modelview);
    multiply(projection, modelview, c);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    double out[4];
    for (int row = 0; row < 4; ++row) out[row] = c[row] * x + c[4 + row] * y + c[8 + row] * z + c[12 + row];
    // w = 0 belongs to the plane through the eye; the outputs stay untouched.
    if (out[3] == 0) return false;
    screen_x = float(viewport[0] + viewport[2] * (out[0] / out[3] + 1) / 2);
    // Turns OpenGL's bottom-up y into y down from the viewport height, e.g. viewport (0, 0, 800,
    // 600) and NDC y 0 give 300.
    screen_y = float(viewport[3] - (viewport[1] + viewport[3] * (out[1] / out[3] + 1) / 2));
    screen_z = float((out[2] / out[3] + 1) / 2);
    return true;
}

namespace {

bool unproject_with(const double projection[16], const double modelview[16], const int viewport[4], float screen_x,
                    float screen_y, float screen_z, int window_height, float& x, float& y, float& z)
{
    double c[16], inverse[16];
    multiply(projection, modelview, c);
    if (!invert(c, inverse)) return false;
    if (viewport[2] == 0 || viewport[3] == 0) return false;
    // Uses the full window height minus one pixel row, e.g. height 600 and screen_y 0 give row 599
    // counted from the bottom.
    double from_bottom = double(window_height) - 1 - screen_y;
    double in[4] = {(screen_x - viewport[0]) * 2.0 / viewport[2] - 1, (from_bottom - viewport[1]) * 2.0 / viewport[3] - 1,
                    2.0 * screen_z - 1, 1};
    double out[4];
    for (int row = 0; row < 4; ++row)
        out[row] = inverse[row] * in[0] + inverse[4 + row] * in[1] + inverse[8 + row] * in[2] + inverse[12 + row] * in[3];
    if (out[3] == 0) return false;
    x = float(out[0] / out[3]);
    y = float(out[1] / out[3]);
    z = float(out[2] / out[3]);
    return true;
}

}  // namespace

bool unproject_point(float screen_x, float screen_y, float screen_z, int window_height, float& x, float& y,
                     float& z)
{
    double projection[16], modelview[16];
    read_matrices(projection, modelview);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    return unproject_with(projection, modelview, viewport, screen_x, screen_y, screen_z, window_height, x, y, z);
}

bool unproject_through_camera(const CameraState& camera, float screen_x, float screen_y, float screen_z,
                              int window_height, float& x, float& y, float& z)
{
    double projection[16], modelview[16];
    for (int k = 0; k < 16; ++k) {
        projection[k] = camera.projection_matrix[k];
        modelview[k] = camera.view_matrix[k];
    }
    const int viewport[4] = {camera.viewport[0], camera.viewport[1], camera.viewport[2], camera.viewport[3]};
    return unproject_with(projection, modelview, viewport, screen_x, screen_y, screen_z, window_height, x, y, z);
}

void world_to_object(const float m[16], const float point[3], float out[3])
{
    // Subtracts the translation, then multiplies by the transpose of the upper 3 × 3: out[column]
    // is column `column` dotted with d. A scale in m scales the result instead of being undone.
    float d[3] = {point[0] - m[12], point[1] - m[13], point[2] - m[14]};
    for (int column = 0; column < 3; ++column)
        out[column] = m[column * 4 + 0] * d[0] + m[column * 4 + 1] * d[1] + m[column * 4 + 2] * d[2];
}

void column_lengths(const float m[16], float lengths[3])
{
    for (int column = 0; column < 3; ++column) {
        const float* c = m + column * 4;
        lengths[column] = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    }
}

float largest_column_scale(const float m[16])
{
    float lengths[3];
    column_lengths(m, lengths);
    return std::fmax(lengths[0], std::fmax(lengths[1], lengths[2]));
}
