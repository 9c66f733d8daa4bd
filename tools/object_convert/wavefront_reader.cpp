/*
 * Parses OBJ text one line at a time into flat lists of positions, normals and texture
 * coordinates, with each face stored as a run of resolved corners carrying the colour of the
 * material then in use. Material libraries come in through the caller's reader and fill a
 * name-keyed map that usemtl picks from. Once every line is read, corners are turned into numbered
 * vertices keyed by position and normal, and these fill the single frame of model.object.
 */
#include "wavefront_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <unordered_map>
#include <vector>

namespace {

// Packed with red in the low byte and blue in the third, as a Kd line builds it; the top byte
// stays zero.
constexpr uint32_t white = 0x00FFFFFF;

struct Material {
    uint32_t colour = white;
    std::string texture;
};

// Indices are already 0-based and checked against what was defined before the face.
struct Corner {
    int32_t position;
    int32_t coordinate;   // -1: none
    int32_t normal;       // -1: none
};

// first_corner and corner_count pick this face's run out of the shared corner list.
struct Face {
    uint32_t colour;
    size_t first_corner;
    size_t corner_count;
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Consumes the line through the end of the token it returns. A line holding only blanks yields an
// empty token, which is what ends every token loop below.
std::string_view next_token(std::string_view& line)
{
    size_t start = 0;
    while (start < line.size() && is_blank(line[start])) ++start;
    size_t end = start;
    while (end < line.size() && !is_blank(line[end])) ++end;
    std::string_view token = line.substr(start, end - start);
    line.remove_prefix(end);
    return token;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

// from_chars refuses a leading '+', so it is stripped first; the whole token must parse, and
// infinity or NaN are refused.
bool parse_float(std::string_view token, float& value)
{
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    auto [end, failure] = std::from_chars(token.data(), token.data() + token.size(), value);
    return failure == std::errc() && end == token.data() + token.size() && std::isfinite(value);
}

bool parse_index(std::string_view token, int64_t& value)
{
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    auto [end, failure] = std::from_chars(token.data(), token.data() + token.size(), value);
    return failure == std::errc() && end == token.data() + token.size();
}

// Reads up to `count` numbers after the keyword; false when fewer than `required` are there or one
// is not a finite number.
bool parse_floats(std::string_view rest, float* values, int required, int count)
{
    // Numbers past count are left unread: "v 1 2 3 1" stops once three are found.
    int found = 0;
    for (std::string_view token = next_token(rest); !token.empty() && found < count; token = next_token(rest))
        if (!parse_float(token, values[found++])) return false;
    return found >= required;
}

uint8_t colour_byte(float component)
{
    // Out-of-range components are clamped first; 0.5 gives 127.5, which rounds to 128.
    return static_cast<uint8_t>(std::lround(std::clamp(component, 0.0f, 1.0f) * 255));
}

void read_materials(std::string_view text, std::map<std::string, Material, std::less<>>& materials)
{
    Material* current = nullptr;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline is still read, and the loop then ends.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        std::string_view keyword = next_token(line);
        if (keyword == "newmtl") {
            // A name seen again reuses its entry, so later lines overwrite earlier ones. Map nodes
            // do not move when others are added, so current stays valid.
            current = &materials[std::string(trimmed(line))];
        } else if (current != nullptr && keyword == "Kd") {
            float rgb[3];
            // A Kd line with fewer than three numbers or a bad one leaves the colour as it was.
            if (parse_floats(line, rgb, 3, 3))
                current->colour = colour_byte(rgb[0]) | colour_byte(rgb[1]) << 8 | colour_byte(rgb[2]) << 16;
        } else if (current != nullptr && keyword == "map_Kd") {
            // Options come first; the file name is last.
            std::string_view name;
            // Only the last token is kept, so a file name with a space keeps just its last word.
            for (std::string_view token = next_token(line); !token.empty(); token = next_token(line)) name = token;
            current->texture = std::string(name);
        }
    }
}

// An index of the file (1-based, or negative from the latest) as 0-based, checked against the
// elements defined so far.
bool resolve_index(std::string_view token, size_t defined, const char* what, int line_number, int32_t& index,
                   std::string& error)
{
    int64_t value = 0;
    bool valid = parse_index(token, value);
    // With defined 5, token "2" gives 1 and "-1" gives 4; "0" and anything that fails to parse are
    // refused by the check below.
    int64_t resolved = value > 0 ? value - 1 : int64_t(defined) + value;
    if (valid && value != 0 && resolved >= 0 && resolved < int64_t(defined)) {
        index = static_cast<int32_t>(resolved);
        return true;
    }
    error = "line " + std::to_string(line_number) + ": " + what + " " + std::string(token) + " does not exist (" +
            std::to_string(defined) + " defined so far)";
    return false;
}

}  // namespace

bool read_wavefront_model(std::string_view text, const MaterialLibraryReader& read_library, ConvertedModel& model,
                          std::string& error)
{
    std::vector<float> positions, normals;
    std::vector<TextureCoordinate> coordinates;
    std::vector<Corner> corners;
    std::vector<Face> faces;
    std::map<std::string, Material, std::less<>> materials;
    // Faces before any usemtl, or after one naming an unknown material, take plain: white and
    // untextured.
    Material plain;
    const Material* material = &plain;
    // Ends up as the texture of the first face whose material has one.
    std::string texture;

    int line_number = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++line_number;
        std::string_view keyword = next_token(line);
        auto malformed = [&] {
            error = "line " + std::to_string(line_number) + ": \"" + std::string(keyword) + "\" needs numbers";
            return false;
        };
        if (keyword == "v" || keyword == "vn") {
            float xyz[3];
            if (!parse_floats(line, xyz, 3, 3)) return malformed();
            std::vector<float>& target = keyword == "v" ? positions : normals;
            target.insert(target.end(), xyz, xyz + 3);
        } else if (keyword == "vt") {
            // Preset to 0, so a vt line with one number gets v = 0.
            float uv[2] = {0, 0};
            if (!parse_floats(line, uv, 1, 2)) return malformed();
            // A text object stores v negated; the engine's v runs up the image like the file's.
            coordinates.push_back({uv[0], -uv[1]});
        } else if (keyword == "f") {
            Face face{material->colour, corners.size(), 0};
            // Stays empty while faces use untextured materials, so a later textured face can still
            // set it.
            if (texture.empty()) texture = material->texture;
            for (std::string_view token = next_token(line); !token.empty(); token = next_token(line)) {
                Corner corner{0, -1, -1};
                std::string_view parts[3];
                int part_count = 0;
                // Splits at no more than two slashes: "3/4" gives "3" and "4", and "3//5" gives
                // "3", an empty part and "5". A third slash stays in the normal part, which then
                // fails to parse.
                for (size_t slash; part_count < 2 && (slash = token.find('/')) != std::string_view::npos;) {
                    parts[part_count++] = token.substr(0, slash);
                    token.remove_prefix(slash + 1);
                }
                parts[part_count++] = token;
                // Every corner needs a position; an empty part fails to parse and so fails here.
                if (!resolve_index(parts[0], positions.size() / 3, "position", line_number, corner.position, error))
                    return false;
                if (part_count > 1 && !parts[1].empty() &&
                    !resolve_index(parts[1], coordinates.size(), "texture coordinate", line_number, corner.coordinate,
                                   error))
                    return false;
                if (part_count > 2 && !parts[2].empty() &&
                    !resolve_index(parts[2], normals.size() / 3, "normal", line_number, corner.normal, error))
                    return false;
                corners.push_back(corner);
                ++face.corner_count;
            }
            if (face.corner_count < 3) {
                error = "line " + std::to_string(line_number) + ": a face needs at least 3 corners";
                return false;
            }
            faces.push_back(face);
        } else if (keyword == "mtllib") {
            std::string library;
            // A library that cannot be read is skipped without an error. Materials from several
            // libraries share one map.
            if (read_library && read_library(std::string(trimmed(line)), library)) read_materials(library, materials);
        } else if (keyword == "usemtl") {
            auto found = materials.find(trimmed(line));
            // Stays valid when a later mtllib adds more entries, because map nodes do not move.
            material = found != materials.end() ? &found->second : &plain;
        }
    }
    if (faces.empty()) {
        error = "no faces: nothing to convert";
        return false;
    }

    // The text object pairs a normal with each vertex, so a position met with two normals becomes
    // two vertices. Normals are kept only when every corner has one.
    TextObjectFile& object = model.object;
    object = {};
    // If even one corner has no normal, the normals of every corner are dropped.
    object.has_normals = std::all_of(corners.begin(), corners.end(), [](const Corner& c) { return c.normal >= 0; });
    object.coordinates = coordinates;
    // A single (0, 0) coordinate is added on first need and shared by every corner that has none.
    int32_t no_coordinate = -1;
    std::unordered_map<int64_t, int32_t> vertex_of;
    std::vector<float> frame;
    for (const Corner& corner : corners) {
        int32_t normal = object.has_normals ? corner.normal : -1;
        // Position in the high half, normal in the low. Without normals, -1 fills the low half for
        // every corner, so corners with the same position merge. Position 4 with normal 2 gives 4
        // << 32 | 2.
        int64_t key = int64_t(corner.position) << 32 | uint32_t(normal);
        // New vertices are numbered by the map's size before insertion, so numbering follows first
        // appearance, the same order in which the frame grows.
        auto [place, added] = vertex_of.try_emplace(key, int32_t(vertex_of.size()));
        if (added) {
            // Each vertex adds its position triple to the frame, followed by its normal triple
            // when normals are kept.
            frame.insert(frame.end(), &positions[size_t(corner.position) * 3], &positions[size_t(corner.position) * 3 + 3]);
            if (object.has_normals)
                frame.insert(frame.end(), &normals[size_t(normal) * 3], &normals[size_t(normal) * 3 + 3]);
        }
        int32_t coordinate = corner.coordinate;
        if (coordinate < 0) {
            if (no_coordinate < 0) {
                no_coordinate = int32_t(object.coordinates.size());
                object.coordinates.push_back({0, 0});
            }
            coordinate = no_coordinate;
        }
        object.corners.push_back({place->second, coordinate});
    }
    // Corners were pushed face by face, so each face's first_corner still marks its run.
    for (const Face& face : faces)
        object.polygons.push_back({face.colour, int32_t(face.first_corner), int32_t(face.corner_count)});
    object.frames.push_back(std::move(frame));
    model.texture = texture;
    return true;
}
