#include "files/ini_document.h"

#include "files/file_commands.h"
#include "files/file_resolver.h"
#include "files/file_stream.h"
#include "files/line_reader.h"
#include "files/memory_files.h"
#include "foundation/name_text.h"
#include "platform/file_system.h"
#include "foundation/last_error.h"

#include <cstring>

namespace {

bool ends_name(char c)
{
    return c == 0 || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '=';
}

template <typename Items, typename Name>
typename Items::iterator find_named(Items& items, const StringValue& wanted, Name name_of)
{
    for (auto it = items.begin(); it != items.end(); ++it)
        if (equal_ignoring_case(name_of(*it).c_str(), wanted.c_str())) return it;
    return items.end();
}

// Removal by moving the last element into the gap, which is how the written order changes.
template <typename Items>
void remove_by_moving_last(Items& items, typename Items::iterator it)
{
    if (it != items.end() - 1) *it = std::move(items.back());
    items.pop_back();
}

// Whether a text comes back exactly from the written form: "[section]" and "key=value" lines
// are split by the same rules that read them.
bool is_plain_name(const StringValue& name)
{
    for (const char* at = name.c_str(); *at != 0; ++at)
        if (ends_name(*at)) return false;
    return true;
}

bool writes_back_exactly(const StringValue& section, const StringValue& key, const StringValue& value)
{
    if (!is_plain_name(section) || !is_plain_name(key) || key.c_str()[0] == '[' || key.c_str()[0] == ';') return false;
    const char* text = value.c_str();
    size_t length = std::strlen(text);
    if (std::strpbrk(text, "\r\n") != nullptr || text[0] == ' ') return false;
    return length == 0 || static_cast<unsigned char>(text[length - 1]) >= 32;
}

}  // namespace

void IniDocument::parse_line(const char* line)
{
    const char* at = line;
    while (*at == ' ' || *at == '\t' || *at == '\r' || *at == '\n') ++at;
    if (*at == 0 || *at == ';') return;

    if (*at == '[') {
        ++at;
        while (*at == ' ') ++at;
        const char* start = at;
        while (!ends_name(*at)) ++at;
        std::string name(start, static_cast<size_t>(at - start));
        if (!name.empty() && name.back() == ']') name.pop_back();
        // A header without a name keeps the section the pairs were going to.
        if (name.empty()) return;
        pending_section_ = name.c_str();
        section_started_ = false;
        return;
    }

    const char* key_start = at;
    while (!ends_name(*at)) ++at;
    std::string key(key_start, static_cast<size_t>(at - key_start));
    while (*at == ' ') ++at;
    if (*at != '=') return;
    ++at;
    while (*at == ' ') ++at;
    std::string value = at;
    while (!value.empty() && static_cast<unsigned char>(value.back()) < 32) value.pop_back();
    if (value.empty()) return;
    if (!section_started_) {
        sections.push_back({pending_section_, {}});
        section_started_ = true;
    }
    sections.back().pairs.push_back({key.c_str(), value.c_str()});
}

std::string IniDocument::written_form() const
{
    std::string text;
    // Pairs of the empty-named section go first and without a header: read back, they land in
    // the same section, which an empty header line would not give them.
    for (const IniSection& section : sections)
        if (section.name.empty())
            for (const IniPair& pair : section.pairs) text += std::string(pair.key.c_str()) + "=" + pair.value.c_str() + "\r\n";
    for (const IniSection& section : sections) {
        if (section.name.empty()) continue;
        text += std::string("[") + section.name.c_str() + "]\r\n";
        for (const IniPair& pair : section.pairs) text += std::string(pair.key.c_str()) + "=" + pair.value.c_str() + "\r\n";
    }
    return text;
}

void IniDocument::write_back()
{
    if (!changed || file_name.empty() || is_memory_file_name(file_name.c_str()) || write_path_.empty()) return;
    // Through a symbolic link, the file it names is replaced (see platform_replace_file).
    std::string text = written_form();
    platform_replace_file(write_path_, text.data(), text.size());
}

void IniDocument::open(const StringValue& name)
{
    write_back();
    file_name = StringValue();
    sections.clear();
    changed = false;
    write_path_.clear();
    pending_section_ = StringValue();
    section_started_ = false;
    if (name.empty()) return;

    file_name = name;
    // The write-back may come after the current directory changed: a relative name is fixed to
    // the folder it was opened in.
    std::string resolved;
    std::vector<uint8_t> bytes;
    if (!main_resolver().resolve(name.c_str(), resolved, true) || !read_whole_file(resolved.c_str(), bytes)) {
        write_path_ = absolute_path(to_system_path(name.c_str()));
        return;
    }
    if (!is_memory_file_name(resolved.c_str())) write_path_ = absolute_path(resolved);
    // Lines are taken whole, however long: a cut key or section would be written back cut.
    for (const std::string& line : split_text_lines(bytes)) parse_line(line.c_str());
}

StringValue IniDocument::get(const StringValue& section, const StringValue& key, const StringValue& default_value) const
{
    for (const IniSection& s : sections) {
        if (!equal_ignoring_case(s.name.c_str(), section.c_str())) continue;
        for (const IniPair& pair : s.pairs)
            if (equal_ignoring_case(pair.key.c_str(), key.c_str())) return pair.value;
        break;
    }
    return default_value;
}

bool IniDocument::put(const StringValue& section, const StringValue& key, const StringValue& value)
{
    if (!writes_back_exactly(section, key, value)) return false;
    auto found = find_named(sections, section, [](const IniSection& s) -> const StringValue& { return s.name; });
    if (key.empty()) {
        if (found != sections.end()) remove_by_moving_last(sections, found);
        changed = true;
        return true;
    }
    if (found == sections.end()) {
        sections.push_back({section, {}});
        found = sections.end() - 1;
    }
    std::vector<IniPair>& pairs = found->pairs;
    auto pair = find_named(pairs, key, [](const IniPair& p) -> const StringValue& { return p.key; });
    if (pair != pairs.end()) {
        changed = true;
        if (!value.empty()) pair->value = value;
        else remove_by_moving_last(pairs, pair);
    } else if (!value.empty()) {
        pairs.push_back({key, value});
        changed = true;
    }
    return true;
}

namespace {

IniDocument& program_ini()
{
    static IniDocument document;
    return document;
}

}  // namespace

// The program's INI document.
void ini_open(const StringValue& name)
{
    program_ini().open(name);
}

StringValue ini_get(const StringValue& section, const StringValue& key, const StringValue& default_value)
{
    return program_ini().get(section, key, default_value);
}

// Error 7 when the document refuses the texts (see IniDocument::put).
void ini_put(const StringValue& section, const StringValue& key, const StringValue& value)
{
    if (!program_ini().put(section, key, value)) set_last_error(error_out_of_memory);
}
