// marlune_convert: turns Wavefront OBJ and MD2 models into the engine's object files.
//
//   marlune_convert IN OUT
//
// IN is read as MD2 when it starts with the MD2 mark, else as OBJ text. OUT ending in ".ddd" gets
// a binary object (version 2.0), ".dda" a "DDDA" text object. The model's texture, which neither
// object form records, is printed as "texture: NAME". Exit code 0 converted, 1 refused (the reason
// on standard error; OUT is not written), 2 wrong arguments.
//
// An OBJ file's material libraries ("mtllib") are read from its own folder or below it only: a
// model that names any other file gets a warning and white, untextured faces, so a model file
// handed over by someone else cannot make the tool read files elsewhere.
#include "object_convert/md2_reader.h"
#include "object_convert/object_output.h"
#include "object_convert/wavefront_reader.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool read_file(const fs::path& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Names from a model file are printed for the user: no control character reaches the terminal.
std::string printable(std::string text)
{
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return text;
}

// A relative name that stays in its folder or below: no root, no "..".
bool inside_folder(const std::string& name)
{
    fs::path path(name);
    if (name.empty() || path.has_root_path()) return false;
    for (const fs::path& part : path)
        if (part == "..") return false;
    return true;
}

int refuse(const std::string& path, const std::string& reason)
{
    std::fprintf(stderr, "marlune_convert: %s: %s\n", path.c_str(), reason.c_str());
    return 1;
}

int convert(const std::string& in_path, const std::string& out_path)
{
    ObjectFileKind kind;
    if (!object_kind_of(out_path, kind)) return refuse(out_path, "the output must end in .ddd (binary) or .dda (text)");
    // The whole input is read before the output is opened, but a refused model must not cost it.
    std::error_code no_such_output;
    if (fs::equivalent(in_path, out_path, no_such_output)) return refuse(out_path, "is the input file itself");
    std::string input;
    if (!read_file(in_path, input)) return refuse(in_path, "cannot be read");

    ConvertedModel model;
    std::string error;
    const auto* data = reinterpret_cast<const uint8_t*>(input.data());
    bool read = false;
    if (looks_like_md2(data, input.size())) {
        read = read_md2_model(data, input.size(), model, error);
    } else {
        fs::path folder = fs::path(in_path).parent_path();
        auto read_library = [&](const std::string& name, std::string& text) {
            const char* problem = !inside_folder(name)          ? "lies outside the model's folder"
                                  : !read_file(folder / name, text) ? "cannot be read"
                                                                    : nullptr;
            if (problem == nullptr) return true;
            std::fprintf(stderr, "marlune_convert: %s: warning: material library \"%s\" %s; its faces stay white\n",
                         in_path.c_str(), printable(name).c_str(), problem);
            return false;
        };
        read = read_wavefront_model(input, read_library, model, error);
    }
    if (!read) return refuse(in_path, error);

    std::vector<uint8_t> bytes;
    if (!write_converted_object(model, kind, bytes, error)) return refuse(in_path, error);
    std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out) {
        // No half-written object is left behind to be loaded later.
        std::error_code ignored;
        fs::remove(out_path, ignored);
        return refuse(out_path, "cannot be written");
    }
    if (!model.texture.empty()) std::printf("texture: %s\n", printable(model.texture).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: marlune_convert IN OUT   (IN: .obj or .md2; OUT: .ddd binary or .dda text)\n");
        return 2;
    }
    try {
        return convert(argv[1], argv[2]);
    } catch (const std::bad_alloc&) {
        return refuse(argv[1], "out of memory");
    }
}
