// The object converter on arbitrary bytes: MD2 or OBJ by the first bytes, then both output forms.
#include "object_convert/md2_reader.h"
#include "object_convert/object_output.h"
#include "object_convert/wavefront_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ConvertedModel model;
    std::string error;
    bool read = looks_like_md2(data, size)
                    ? read_md2_model(data, size, model, error)
                    : read_wavefront_model(std::string_view(reinterpret_cast<const char*>(data), size), nullptr,
                                           model, error);
    if (!read) return 0;
    std::vector<uint8_t> bytes;
    write_converted_object(model, ObjectFileKind::text, bytes, error);
    write_converted_object(model, ObjectFileKind::binary, bytes, error);
    return 0;
}
