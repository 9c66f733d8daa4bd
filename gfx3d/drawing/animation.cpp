#include "gfx3d/drawing/animation.h"

#include <cmath>
#include <cstring>

FrameChoice choose_frames(int32_t frame_count, int32_t from, int32_t to, float time, bool loop)
{
    // 64 bits while choosing, so frame numbers at the ends of the int range cannot overflow.
    // A time that is no number (or endless) would make the frame number or the blend undefined:
    // a looping draw shows the start of its cycle, one that does not loop shows `to`.
    if (!std::isfinite(time)) time = 0;
    int64_t a = to, b = from;
    float weight = time;
    if (loop) {
        if (time > 1 || time < 0) time = std::fabs(std::fmod(time, 1.0f));
        double p = (double(to) - double(from)) * time + double(from);
        int64_t i = static_cast<int64_t>(p);
        float fraction = float(p - double(i));
        if (from < to) {
            a = i;
            b = i + 1;
            weight = 1 - fraction;
        } else if (to < from) {
            a = i + 1;
            b = i;
            weight = fraction;
        } else {
            a = from;
            b = to;
            weight = 0;
        }
    }
    int64_t last = frame_count > 0 ? frame_count - 1 : 0;
    auto clamp = [last](int64_t frame) { return static_cast<int32_t>(frame < 0 ? 0 : frame > last ? last : frame); };
    return {clamp(a), clamp(b), weight};
}

void blend_vertices(MeshVertex* working, const MeshVertex* a, const MeshVertex* b, int32_t count, float weight,
                    float du, float dv)
{
    for (int32_t k = 0; k < count; ++k) {
        const MeshVertex& va = a[k];
        const MeshVertex& vb = b[k];
        MeshVertex& out = working[k];
        out.x = vb.x + (va.x - vb.x) * weight;
        out.y = vb.y + (va.y - vb.y) * weight;
        out.z = vb.z + (va.z - vb.z) * weight;
        out.nx = vb.nx + (va.nx - vb.nx) * weight;
        out.ny = vb.ny + (va.ny - vb.ny) * weight;
        out.nz = vb.nz + (va.nz - vb.nz) * weight;
        out.u = va.u + du;
        out.v = va.v + dv;
    }
}

void copy_vertices(MeshVertex* working, const MeshVertex* a, int32_t count, float du, float dv)
{
    std::memcpy(working, a, size_t(count) * sizeof(MeshVertex));
    if (du == 0 && dv == 0) return;
    for (int32_t k = 0; k < count; ++k) {
        working[k].u += du;
        working[k].v += dv;
    }
}
