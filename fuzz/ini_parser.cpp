// The INI parser on arbitrary text: every line is parsed, the written form is parsed again and
// must give the same document (lines short enough to survive the line length).
#include "files/ini_document.h"
#include "files/memory_files.h"

#include <cstring>

namespace {

std::string open_memory(IniDocument& ini, const uint8_t* data, size_t size, uint32_t& id)
{
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size == 0 ? 1 : size]);
    std::memcpy(copy.get(), data, size);
    id = register_memory_file(std::move(copy), static_cast<int32_t>(size));
    std::string name = memory_file_name(id);
    ini.open(name.c_str());
    return name;
}

bool same(const IniDocument& a, const IniDocument& b)
{
    if (a.sections.size() != b.sections.size()) return false;
    for (size_t i = 0; i < a.sections.size(); ++i) {
        const IniSection& x = a.sections[i];
        const IniSection& y = b.sections[i];
        if (!(x.name == y.name) || x.pairs.size() != y.pairs.size()) return false;
        for (size_t j = 0; j < x.pairs.size(); ++j)
            if (!(x.pairs[j].key == y.pairs[j].key) || !(x.pairs[j].value == y.pairs[j].value)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 16)) return 0;
    IniDocument first;
    uint32_t first_id = 0;
    open_memory(first, data, size, first_id);
    first.get("a", "b", "c");

    std::string text = first.written_form();
    bool lines_fit = true;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end - start > 1023) lines_fit = false;
        start = end + 1;
    }
    // The empty-named section written first keeps its place only when it was first already.
    bool empty_first = true;
    for (size_t i = 1; i < first.sections.size(); ++i)
        if (first.sections[i].name.empty()) empty_first = false;
    if (lines_fit && empty_first) {
        IniDocument second;
        uint32_t second_id = 0;
        open_memory(second, reinterpret_cast<const uint8_t*>(text.data()), text.size(), second_id);
        if (!same(first, second)) __builtin_trap();
        release_memory_file(second_id);
    }
    first.put("Section", "key", "value");
    first.put("Section", "key", "");
    first.put("Section", "", "");
    release_memory_file(first_id);
    return 0;
}
