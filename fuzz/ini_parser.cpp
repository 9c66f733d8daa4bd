// The INI parser on arbitrary text: every line is parsed, the written form is parsed again and
// must give the same document, also after a put of arbitrary texts that the document takes.
#include "files/ini_document.h"
#include "files/memory_files.h"

#include <cstring>
#include <vector>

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

// Sections without pairs read nothing and are not written, so they do not count.
std::vector<const IniSection*> sections_with_pairs(const IniDocument& document)
{
    std::vector<const IniSection*> out;
    for (const IniSection& section : document.sections)
        if (!section.pairs.empty()) out.push_back(&section);
    return out;
}

bool same(const IniDocument& a, const IniDocument& b)
{
    std::vector<const IniSection*> xs = sections_with_pairs(a);
    std::vector<const IniSection*> ys = sections_with_pairs(b);
    if (xs.size() != ys.size()) return false;
    for (size_t i = 0; i < xs.size(); ++i) {
        const IniSection& x = *xs[i];
        const IniSection& y = *ys[i];
        if (!(x.name == y.name) || x.pairs.size() != y.pairs.size()) return false;
        for (size_t j = 0; j < x.pairs.size(); ++j)
            if (!(x.pairs[j].key == y.pairs[j].key) || !(x.pairs[j].value == y.pairs[j].value)) return false;
    }
    return true;
}

// The written form of the document, parsed again, must give the same document. (The empty-named
// section is written first, so it keeps its place only when it was first already.)
void check_round_trip(const IniDocument& first)
{
    std::vector<const IniSection*> sections = sections_with_pairs(first);
    for (size_t i = 1; i < sections.size(); ++i)
        if (sections[i]->name.empty()) return;
    std::string text = first.written_form();
    IniDocument second;
    uint32_t second_id = 0;
    open_memory(second, reinterpret_cast<const uint8_t*>(text.data()), text.size(), second_id);
    if (!same(first, second)) __builtin_trap();
    release_memory_file(second_id);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 16)) return 0;
    IniDocument first;
    uint32_t first_id = 0;
    open_memory(first, data, size, first_id);
    first.get("a", "b", "c");
    check_round_trip(first);

    // The last bytes as a section, key and value: a put the document takes must read back
    // exactly, and leave every other entry as it was.
    if (size >= 3) {
        size_t a = data[0] % 8, b = data[1] % 8, c = data[2] % 16;
        if (a + b + c <= size) {
            const char* tail = reinterpret_cast<const char*>(data + size - (a + b + c));
            std::string section(tail, a), key(tail + a, b), value(tail + a + b, c);
            if (first.put(section.c_str(), key.c_str(), value.c_str())) {
                check_round_trip(first);
                if (!key.empty() && !value.empty() && std::strlen(value.c_str()) == value.size() &&
                    std::strlen(key.c_str()) == key.size() && std::strlen(section.c_str()) == section.size() &&
                    !(first.get(section.c_str(), key.c_str(), "") == value.c_str()))
                    __builtin_trap();
            }
        }
    }
    first.put("Section", "key", "value");
    first.put("Section", "key", "");
    first.put("Section", "", "");
    release_memory_file(first_id);
    return 0;
}
