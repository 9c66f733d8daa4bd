/*
 * Answers the engine's platform-information queries by key, and maps Windows language identifiers
 * to two-letter locale codes. platform_info uppercases the key for matching, but passes the
 * original spelling after "GLEXT:" to the lookup installed by set_gl_function_lookup; until one is
 * installed, those keys answer "0". The other known keys are read from the platform layer on each
 * call, and unknown keys answer "NO_DATA". The locale code comes from a table search, then
 * lowercasing and a list of rewrites, with "us" as the fallback.
 */
#include "foundation/platform_info.h"

#include "foundation/name_text.h"
#include "foundation/system_commands.h"
#include "platform/process.h"
#include "platform/system_info.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#ifndef MARLUNE_HOST_ID
// A build may define this macro to replace the value; the "HOSTID" key returns it unchanged.
#define MARLUNE_HOST_ID "4D524C31"
#endif

namespace {

// Null until set_gl_function_lookup is called.
GlFunctionLookup gl_function_lookup = nullptr;

struct LanguageCode {
    const char* code;
    std::initializer_list<uint16_t> ids;
};

// Searched front to back by locale_code_for_language, where the last entry whose ids contain the
// identifier wins; the codes are stored in uppercase and lowered afterwards.
const LanguageCode language_codes[] = {
    {"AR", {0x401, 0x801, 0xC01, 0x1001, 0x1401, 0x1801, 0x1C01, 0x2001, 0x2401, 0x2801, 0x2C01,
            0x3001, 0x3401, 0x3801, 0x3C01, 0x4001}},
    {"BG", {0x402}}, {"CA", {0x403}}, {"CH", {0x404, 0x804}}, {"CS", {0x405}}, {"DA", {0x406}},
    {"DE", {0x407, 0x807, 0xC07, 0x1007, 0x1407}}, {"EL", {0x408}}, {"UK", {0x409, 0x422}},
    {"ES", {0x40A, 0x80A, 0xC0A, 0x100A, 0x140A, 0x180A, 0x1C0A, 0x200A, 0x240A, 0x280A, 0x2C0A,
            0x300A, 0x340A, 0x380A, 0x3C0A, 0x400A, 0x440A, 0x480A, 0x4C0A, 0x500A}},
    {"FI", {0x40B}}, {"FR", {0x40C, 0x80C, 0xC0C, 0x100C, 0x140C, 0x180C}}, {"HE", {0x40D}},
    {"HU", {0x40E}}, {"IS", {0x40F}}, {"IT", {0x410, 0x810}}, {"JP", {0x411}}, {"KO", {0x412}},
    {"NL", {0x413, 0x813}}, {"NO", {0x414, 0x814}}, {"PL", {0x415}}, {"PT", {0x416, 0x816}},
    {"RO", {0x418}}, {"RU", {0x419}}, {"HR", {0x41A}}, {"SK", {0x41B}}, {"SQ", {0x41C}},
    {"SV", {0x41D, 0x81D}}, {"TH", {0x41E}}, {"TR", {0x41F}}, {"UR", {0x420, 0x820}},
    {"IN", {0x421}}, {"BE", {0x423, 0x445}}, {"SL", {0x424}}, {"ET", {0x425}}, {"LV", {0x426}},
    {"LT", {0x427, 0x827}}, {"FA", {0x429}}, {"VI", {0x42A}}, {"HY", {0x42B}},
    {"AZ", {0x42C, 0x82C}}, {"EU", {0x42D}}, {"MK", {0x42F}}, {"AF", {0x436}},
    {"KA", {0x437, 0x44B}}, {"FO", {0x438}}, {"HI", {0x439}}, {"MS", {0x43E, 0x83E}},
    {"KK", {0x43F}}, {"KY", {0x440}}, {"SW", {0x441}}, {"UZ", {0x443, 0x843}}, {"TT", {0x444}},
    {"PA", {0x446}}, {"GU", {0x447}}, {"OR", {0x448}}, {"TA", {0x449}}, {"TE", {0x44A}},
    {"MA", {0x44C, 0x44E}}, {"AS", {0x44D}}, {"SA", {0x44F}}, {"MO", {0x450}}, {"GL", {0x456}},
    {"KN", {0x457}}, {"SY", {0x45A}}, {"DI", {0x465}},
    {"EN", {0x809, 0xC09, 0x1009, 0x1409, 0x1809, 0x1C09, 0x2009, 0x2409, 0x2809, 0x2C09, 0x3009,
            0x3409}},
    {"SR", {0x81A, 0xC1A}}, {"ZH", {0xC04, 0x1004, 0x1404}},
};

std::string upper(std::string text)
{
    // The cast to unsigned char keeps bytes above 127 out of the negative range that toupper does
    // not accept.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string local_time_text()
{
    LocalTime t = platform_local_time();
    char text[64];
    std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return text;
}

std::string volume_serial_text()
{
    // Because serial starts at 0, it prints as "00000000" if the platform call does not write it;
    // 0x12345678 prints as "78563412".
    uint32_t serial = 0;
    platform_machine_serial(&serial);
    // Byte by byte in memory order: the lowest byte first.
    char text[9];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", serial & 0xFF, (serial >> 8) & 0xFF,
                  (serial >> 16) & 0xFF, serial >> 24);
    return text;
}

}  // namespace

void set_gl_function_lookup(GlFunctionLookup lookup)
{
    gl_function_lookup = lookup;
}

// Example: an identifier in the "EN" list gives "EN", which is lowered to "en" and rewritten to
// "us"; one in "EL" becomes "gr"; an identifier in no list keeps "us".
std::string locale_code_for_language(uint16_t language_id)
{
    std::string code = "us";
    for (const LanguageCode& entry : language_codes) {
        if (std::find(entry.ids.begin(), entry.ids.end(), language_id) != entry.ids.end()) code = entry.code;
    }
    code = to_lower_ascii(code);
    if (code == "eng" || code == "english-uk") code = "uk";
    // Longer codes are cut to two letters before the rewrites run, and anything that is not
    // exactly two letters at the end falls back to "us".
    if (code.size() > 2) code.resize(2);
    static const char* const rewrites[][2] = {{"c", "us"},  {"el", "gr"}, {"du", "nl"}, {"am", "us"},
                                              {"en", "us"}, {"ja", "jp"}, {"po", "pl"}};
    for (const auto& rewrite : rewrites)
        if (code == rewrite[0]) code = rewrite[1];
    return code.size() == 2 ? code : "us";
}

StringValue platform_info(const StringValue& key)
{
    // The original is kept so that the name after the prefix reaches the lookup exactly as it was
    // given; only name is uppercased, and only for matching.
    std::string original = key.c_str();
    std::string name = upper(original);
    if (name.empty()) return "LINUX";
    if (name.rfind("GLEXT:", 0) == 0) {
        // Offset 6 skips the "GLEXT:" prefix, so "glext:glBindBuffer" asks the lookup for
        // "glBindBuffer".
        bool found = gl_function_lookup != nullptr && gl_function_lookup(original.c_str() + 6);
        return found ? "1" : "0";
    }
    // Returns like this one convert a temporary std::string through the const char* constructor,
    // which copies the bytes before the temporary is destroyed at the end of the statement.
    if (name == "ID") return volume_serial_text().c_str();
    if (name == "DEVICE") return "DESKTOP";
    if (name == "TIME") return local_time_text().c_str();
    if (name == "BATTERY") return StringValue(static_cast<int32_t>(platform_battery_percent()));
    // __DATE__ and __TIME__ are fixed when this file is compiled, not when the program runs.
    if (name == "COMPILED") return (std::string(__DATE__) + "-" + __TIME__).c_str();
    if (name == "HOSTID") return MARLUNE_HOST_ID;
    if (name == "LOCALE") return locale_code_for_language(platform_ui_language_id()).c_str();
    if (name == "DOCUMENTS") {
        std::string folder = platform_documents_folder();
        make_forward_slashes(folder);
        return folder.empty() ? "NO_DATA" : folder.c_str();
    }
    if (name == "TEMP") {
        bool found = false;
        // TEMP is tried before TMPDIR, and the first non-empty value is returned; "/tmp" answers
        // when both are empty or unset.
        for (const char* variable : {"TEMP", "TMPDIR"}) {
            std::string value = platform_get_environment(variable, &found);
            if (!value.empty()) return value.c_str();
        }
        return "/tmp";
    }
    return "NO_DATA";
}
