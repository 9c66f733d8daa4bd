// "DDDA" text objects: texture coordinates, polygons (each becomes a triangle fan) and frames of
// vertex positions, optionally with normals (version 1.1). The demo loads hundreds of these at
// start-up, so tokens are scanned in place and numbers parsed with std::from_chars.
#include "gfx3d/objects/object_reader.h"
#include "gfx3d/objects/text_object.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Separators end a token; '#' starts a comment that runs to the end of its line.
enum : uint8_t { plain = 0, separator = 1, comment = 2 };

constexpr struct CharClasses {
    uint8_t of[256] = {};
    constexpr CharClasses()
    {
        of[uint8_t(' ')] = of[uint8_t('\t')] = of[uint8_t('\r')] = of[uint8_t('\n')] = separator;
        of[uint8_t('#')] = comment;
    }
} char_classes;

// Exact powers of ten: every one up to 1e22 is representable in a double.
constexpr double powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A plain decimal ("-12.375", "0.5e-3") with at most 15 significant digits and a small exponent,
// starting at first: both the digits and the power of ten are exact doubles, so one
// multiplication or division rounds correctly and gives the very value std::from_chars gives.
// Returns where the number ends, or null for anything else (left to the full parser).
const char* parse_plain_decimal(const char* first, const char* last, double& value)
{
    const char* p = first;
    bool negative = false;
    if (p < last && (*p == '-' || *p == '+')) negative = *p++ == '-';
    uint64_t digits = 0;
    int digit_count = 0;
    int exponent = 0;
    while (p < last && unsigned(*p - '0') < 10) {
        digits = digits * 10 + unsigned(*p - '0');
        ++digit_count;
        ++p;
    }
    if (p < last && *p == '.') {
        ++p;
        while (p < last && unsigned(*p - '0') < 10) {
            digits = digits * 10 + unsigned(*p - '0');
            ++digit_count;
            --exponent;
            ++p;
        }
    }
    if (digit_count == 0 || digit_count > 15) return nullptr;
    if (p < last && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negative_exponent = p < last && *p == '-';
        if (p < last && (*p == '-' || *p == '+')) ++p;
        int written = 0;
        int count = 0;
        while (p < last && unsigned(*p - '0') < 10 && count < 4) {
            written = written * 10 + int(*p - '0');
            ++count;
            ++p;
        }
        if (count == 0) return nullptr;
        exponent += negative_exponent ? -written : written;
    }
    if (exponent < -22 || exponent > 22) return nullptr;
    value = exponent < 0 ? double(digits) / powers_of_ten[-exponent] : double(digits) * powers_of_ten[exponent];
    if (negative) value = -value;
    return p;
}

// The number a whole token stands for, read the way atof reads text: the longest numeric prefix,
// an optional sign (a '+' included), hexadecimal after "0x", and 0 when there is no number.
double parse_number(const char* first, const char* last)
{
    bool negative = false;
    if (first < last && (*first == '+' || *first == '-')) {
        negative = *first == '-';
        ++first;
        if (first < last && (*first == '+' || *first == '-')) return 0;
    }
    double value = 0;
    std::from_chars_result result;
    if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X'))
        result = std::from_chars(first + 2, last, value, std::chars_format::hex);
    else
        result = std::from_chars(first, last, value);
    if (result.ec == std::errc::result_out_of_range) {
        // Overflow and underflow give what strtod gives (infinity or a tiny value), as atof does.
        value = std::strtod(std::string(first, last).c_str(), nullptr);
    } else if (result.ec != std::errc()) {
        value = 0;
    }
    return negative ? -value : value;
}

class TokenReader {
public:
    TokenReader(const uint8_t* data, size_t size)
        : next_(reinterpret_cast<const char*>(data)), end_(reinterpret_cast<const char*>(data) + size)
    {
    }

    bool token(const char*& first, const char*& last)
    {
        if (!skip_to_token()) return false;
        first = next_;
        while (next_ < end_ && char_classes.of[uint8_t(*next_)] == plain) ++next_;
        last = next_;
        return true;
    }

    size_t bytes_left() const { return size_t(end_ - next_); }

    bool number(double& value)
    {
        if (!skip_to_token()) return false;
        // Most tokens are plain decimals that end the token: one pass reads them.
        const char* end_of_number = parse_plain_decimal(next_, end_, value);
        if (end_of_number && (end_of_number == end_ || char_classes.of[uint8_t(*end_of_number)] != plain)) {
            next_ = end_of_number;
            return true;
        }
        const char *first = next_, *last = next_;
        token(first, last);
        value = parse_number(first, last);
        return true;
    }
    bool number(float& value)
    {
        double wide;
        if (!number(wide)) return false;
        value = float(wide);
        return true;
    }

    // A count truncated toward zero; negative counts read as none. Fails on a count no int holds.
    bool count(int32_t& value)
    {
        double number_read;
        if (!number(number_read) || !(number_read < 2147483648.0)) return false;
        value = number_read > 0 ? int32_t(number_read) : 0;
        return true;
    }

    // An index truncated toward zero; -1 for anything that cannot index a table.
    bool index(int32_t& value)
    {
        double number_read;
        if (!number(number_read)) return false;
        value = (number_read > -1.0 && number_read < 2147483648.0) ? int32_t(number_read) : -1;
        return true;
    }

    // An integer whose low 8 bits are a colour byte.
    bool colour_byte(uint32_t& value)
    {
        double number_read;
        if (!number(number_read)) return false;
        value = std::fabs(number_read) < 9.2e18 ? uint32_t(int64_t(number_read) & 0xFF) : 0;
        return true;
    }

private:
    bool skip_to_token()
    {
        for (;;) {
            while (next_ < end_ && char_classes.of[uint8_t(*next_)] == separator) ++next_;
            if (next_ < end_ && *next_ == '#') {
                while (next_ < end_ && *next_ != '\n') ++next_;
                continue;
            }
            return next_ < end_;
        }
    }

    const char* next_;
    const char* end_;
};

ObjectReadFailure read_header(TokenReader& in, TextObjectFile& object)
{
    const char *first, *last;
    if (!in.token(first, last) || std::string_view(first, size_t(last - first)) != "DDDA")
        return ObjectReadFailure::format;
    double version;
    if (!in.number(version) || float(version) > 1.1f) return ObjectReadFailure::format;
    object.has_normals = float(version) >= 1.1f;

    int32_t coordinate_count, polygon_count;
    if (!in.count(coordinate_count)) return ObjectReadFailure::format;
    for (int32_t i = 0; i < coordinate_count; ++i) {
        TextureCoordinate coordinate;
        if (!in.number(coordinate.u) || !in.number(coordinate.v)) return ObjectReadFailure::format;
        object.coordinates.push_back(coordinate);
    }
    if (!in.count(polygon_count)) return ObjectReadFailure::format;
    for (int32_t p = 0; p < polygon_count; ++p) {
        uint32_t red, green, blue;
        int32_t corner_count;
        if (!in.colour_byte(red) || !in.colour_byte(green) || !in.colour_byte(blue) || !in.count(corner_count))
            return ObjectReadFailure::format;
        TextPolygon polygon{red | green << 8 | blue << 16, int32_t(object.corners.size()), corner_count};
        for (int32_t k = 0; k < corner_count; ++k) {
            TextCorner corner;
            if (!in.index(corner.vertex) || !in.index(corner.coordinate)) return ObjectReadFailure::format;
            // Without texture coordinates the corners' coordinate indexes are never used.
            if (!object.coordinates.empty() && (corner.coordinate < 0 ||
                                                size_t(corner.coordinate) >= object.coordinates.size()))
                return ObjectReadFailure::format;
            object.corners.push_back(corner);
        }
        object.polygons.push_back(polygon);
    }
    return ObjectReadFailure::none;
}

// One frame's vertices become, polygon by polygon, a fan marker and one vertex per corner. Each
// record is written once, whole: most fields of a text vertex stay zero, and sizing the frame
// first would write every record twice.
ObjectReadFailure append_frame(MeshObject& mesh, const TextObjectFile& object, const std::vector<float>& vertices,
                               int32_t per_frame)
{
    const size_t stride = object.has_normals ? 6 : 3;
    const size_t vertex_count = vertices.size() / stride;
    GrowableArray<MeshVertex>& source = mesh.frames.back().source;
    reserve_exactly(source, per_frame);
    MeshVertex marker{};
    set_vertex_colour(marker, marker_fan);
    for (const TextPolygon& polygon : object.polygons) {
        source.append(marker);
        MeshVertex corner_vertex{};
        set_vertex_colour(corner_vertex, polygon.colour);
        for (int32_t k = 0; k < polygon.corner_count; ++k) {
            const TextCorner& corner = object.corners[size_t(polygon.first_corner + k)];
            if (corner.vertex < 0 || size_t(corner.vertex) >= vertex_count) return ObjectReadFailure::format;
            const float* position = &vertices[size_t(corner.vertex) * stride];
            corner_vertex.x = position[0];
            corner_vertex.y = position[1];
            corner_vertex.z = position[2];
            if (object.has_normals) {
                corner_vertex.nx = position[3];
                corner_vertex.ny = position[4];
                corner_vertex.nz = position[5];
            }
            if (!object.coordinates.empty()) {
                const TextureCoordinate& coordinate = object.coordinates[size_t(corner.coordinate)];
                corner_vertex.u = coordinate.u;
                corner_vertex.v = -coordinate.v;
            }
            source.append(corner_vertex);
        }
    }
    return ObjectReadFailure::none;
}

ObjectReadFailure read_text(MeshObject& mesh, const uint8_t* data, size_t size)
{
    TokenReader in(data, size);
    TextObjectFile object;
    ObjectReadFailure failure = read_header(in, object);
    if (failure != ObjectReadFailure::none) return failure;

    const int64_t per_frame = int64_t(object.polygons.size()) + int64_t(object.corners.size());
    int64_t triangle_vertices_per_frame = 0;
    for (const TextPolygon& polygon : object.polygons)
        triangle_vertices_per_frame += 3 * int64_t(std::max(polygon.corner_count - 2, 0));
    const size_t stride = object.has_normals ? 6 : 3;
    int32_t frame_count;
    if (!in.count(frame_count)) return ObjectReadFailure::format;
    // Every frame repeats all polygons, so the size is known before any frame is read: both the
    // source vertices and the triangle vertices they expand to must fit the limits, and neither
    // may pass what the file's size can justify (a frame costs the file only its positions).
    const int64_t records = int64_t(frame_count) * std::max(per_frame, triangle_vertices_per_frame);
    if (records > max_mesh_vertices || records > mesh_record_budget(size)) return ObjectReadFailure::memory;
    // Each frame's vertex count takes at least a digit and a separator.
    mesh.frames.reserve(int32_t(std::min<int64_t>(frame_count, int64_t(in.bytes_left() / 2 + 1))));
    std::vector<float> vertices;
    for (int32_t f = 0; f < frame_count; ++f) {
        int32_t vertex_count;
        if (!in.count(vertex_count)) return ObjectReadFailure::format;
        vertices.clear();
        for (int64_t i = 0; i < int64_t(vertex_count) * int64_t(stride); ++i) {
            float value;
            if (!in.number(value)) return ObjectReadFailure::format;
            vertices.push_back(value);
        }
        mesh.frames.append(MeshFrame());
        failure = append_frame(mesh, object, vertices, int32_t(per_frame));
        if (failure != ObjectReadFailure::none) return failure;
    }
    rebuild_colour_table(mesh);
    return ObjectReadFailure::none;
}

}  // namespace

ObjectReadFailure read_text_object(MeshObject& mesh, const uint8_t* data, size_t size)
{
    return read_into_cleared_mesh(mesh, [&] { return read_text(mesh, data, size); });
}
