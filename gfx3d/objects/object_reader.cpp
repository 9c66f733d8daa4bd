/*
 * Chooses the reader from the first four bytes: the binary magic selects the binary reader, and
 * anything else, including a file under four bytes, goes to the text reader; each failure is
 * logged together with the path.
 */
#include "gfx3d/objects/object_reader.h"

#include "foundation/error_log.h"
#include "foundation/system_commands.h"

#include <cstring>

bool read_object_mesh(MeshObject& mesh, const uint8_t* data, size_t size, const char* path)
{
    int32_t magic = 0;
    // For files under four bytes magic stays 0, which never equals the binary magic.
    if (size >= sizeof magic) std::memcpy(&magic, data, sizeof magic);
    ObjectReadFailure failure =
        magic == binary_object_magic ? read_binary_object(mesh, data, size) : read_text_object(mesh, data, size);
    switch (failure) {
    case ObjectReadFailure::none:
        return true;
    case ObjectReadFailure::version:
        append_log_line("Wrong .ddd version.");
        append_log_line("# read error");
        break;
    case ObjectReadFailure::format:
        append_log_line("# read error");
        break;
    case ObjectReadFailure::memory:
        append_log_line("# malloc error");
        break;
    }
    append_log_line(path);
    return false;
}
