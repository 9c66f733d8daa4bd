// INI files: one document open at a time, sections of key and value pairs, looked up without
// regard to letter case, written back when another document is opened or this one is closed.
//
// Reading: leading blanks, tabs, CR and LF are skipped; ";" starts a comment; "[name]" opens a
// section (the name ends at a blank, tab or "="); "key = value" adds a pair (blanks around "="
// skipped, trailing control bytes of the value removed). Pairs before the first header belong to
// the section with the empty name. Sections without pairs and pairs without a value are dropped.
// Writing: "[name]" and "key=value" lines ended by CR LF; comments and spacing are not kept.
#pragma once

#include "files/file_commands.h"
#include "foundation/string_value.h"

#include <string>
#include <vector>

struct IniPair {
    StringValue key;
    StringValue value;
};

struct IniSection {
    StringValue name;
    std::vector<IniPair> pairs;  // keys may repeat; lookups take the first
};

class IniDocument {
public:
    // Writes the open document back if it changed, then loads name through the main resolver (a
    // missing file gives an empty document under that name). An empty name only closes.
    void open(const StringValue& name);
    // The first pair with the key in the first section of that name, else default_value.
    StringValue get(const StringValue& section, const StringValue& key, const StringValue& default_value) const;
    // An empty key removes the section; an empty value removes the key (the last section or pair
    // takes the removed one's place). False, and nothing changed, for texts the written form
    // could not give back exactly, which would also change what other entries read: a section
    // or key holding a blank, tab, CR, LF or "=", a key starting with "[" or ";", a value holding
    // CR or LF, starting with a blank or ending in a control byte.
    bool put(const StringValue& section, const StringValue& key, const StringValue& value);

    // Adds the pairs of one line of text.
    void parse_line(const char* line);
    // The text the document is written back as.
    std::string written_form() const;

    StringValue file_name;
    std::vector<IniSection> sections;
    bool changed = false;

private:
    void write_back();

    // Where the write-back goes, as an absolute path: the loose file it was read from, or the
    // name as given; empty for a document read from a memory file (an archive member), which is
    // never written.
    std::string write_path_;
    // Parsing state: the section the next pair joins, created with that pair.
    StringValue pending_section_;
    bool section_started_ = false;
};
