#include "files/ini_document.h"

#include "files/file_commands.h"
#include "files/file_resolver.h"
#include "files/file_stream.h"
#include "files/line_reader.h"
#include "files/memory_files.h"
#include "foundation/name_text.h"
#include "platform/file_system.h"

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
    std::string resolved;
    FileStream stream;
    if (!main_resolver().resolve(name.c_str(), resolved, true) || !stream.open_read(resolved.c_str())) {
        write_path_ = to_system_path(name.c_str());
        return;
    }
    if (!stream.is_memory()) write_path_ = resolved;
    std::string line;
    while (read_text_line(stream, line) == LineRead::line) parse_line(line.c_str());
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

void IniDocument::put(const StringValue& section, const StringValue& key, const StringValue& value)
{
    auto found = find_named(sections, section, [](const IniSection& s) -> const StringValue& { return s.name; });
    if (key.empty()) {
        if (found != sections.end()) remove_by_moving_last(sections, found);
        changed = true;
        return;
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

void ini_put(const StringValue& section, const StringValue& key, const StringValue& value)
{
    program_ini().put(section, key, value);
}
