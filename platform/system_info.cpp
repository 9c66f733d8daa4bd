/*
 * Reads user and machine facts from environment variables and Linux files: a Windows-style
 * language identifier from the POSIX locale, a number from /etc/machine-id, battery charge, the
 * documents folder and the local clock. The language identifier joins two table lookups: a primary
 * number by lowercased language code, and a sublanguage by exact language_TERRITORY or
 * language@modifier text.
 */
#include "platform/system_info.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>

namespace {

struct PrimaryLanguage {
    const char* code;
    uint16_t id;
};

// ISO 639 codes to the primary language numbers of Windows language identifiers.
constexpr PrimaryLanguage primary_languages[] = {
    {"ar", 0x01}, {"bg", 0x02}, {"ca", 0x03}, {"zh", 0x04}, {"cs", 0x05}, {"da", 0x06},
    {"de", 0x07}, {"el", 0x08}, {"en", 0x09}, {"es", 0x0A}, {"fi", 0x0B}, {"fr", 0x0C},
    {"he", 0x0D}, {"hu", 0x0E}, {"is", 0x0F}, {"it", 0x10}, {"ja", 0x11}, {"ko", 0x12},
    {"nl", 0x13}, {"nb", 0x14}, {"no", 0x14}, {"nn", 0x14}, {"pl", 0x15}, {"pt", 0x16},
    {"rm", 0x17}, {"ro", 0x18}, {"ru", 0x19}, {"hr", 0x1A}, {"sr", 0x1A}, {"bs", 0x1A},
    {"sk", 0x1B}, {"sq", 0x1C}, {"sv", 0x1D}, {"th", 0x1E}, {"tr", 0x1F}, {"ur", 0x20},
    {"id", 0x21}, {"uk", 0x22}, {"be", 0x23}, {"sl", 0x24}, {"et", 0x25}, {"lv", 0x26},
    {"lt", 0x27}, {"tg", 0x28}, {"fa", 0x29}, {"vi", 0x2A}, {"hy", 0x2B}, {"az", 0x2C},
    {"eu", 0x2D}, {"mk", 0x2F}, {"af", 0x36}, {"ka", 0x37}, {"fo", 0x38}, {"hi", 0x39},
    {"mt", 0x3A}, {"ms", 0x3E}, {"kk", 0x3F}, {"ky", 0x40}, {"sw", 0x41}, {"tk", 0x42},
    {"uz", 0x43}, {"tt", 0x44}, {"bn", 0x45}, {"pa", 0x46}, {"gu", 0x47}, {"or", 0x48},
    {"ta", 0x49}, {"te", 0x4A}, {"kn", 0x4B}, {"ml", 0x4C}, {"as", 0x4D}, {"mr", 0x4E},
    {"sa", 0x4F}, {"mn", 0x50}, {"gl", 0x56}, {"kok", 0x57}, {"syr", 0x5A}, {"dv", 0x65},
};

struct Sublanguage {
    const char* locale;  // language_TERRITORY, or language@modifier
    uint16_t sublanguage;
};

// Territories whose sublanguage is not the default (1).
constexpr Sublanguage sublanguages[] = {
    {"ar_IQ", 2}, {"ar_EG", 3}, {"ar_LY", 4}, {"ar_DZ", 5}, {"ar_MA", 6}, {"ar_TN", 7},
    {"ar_OM", 8}, {"ar_YE", 9}, {"ar_SY", 10}, {"ar_JO", 11}, {"ar_LB", 12}, {"ar_KW", 13},
    {"ar_AE", 14}, {"ar_BH", 15}, {"ar_QA", 16},
    {"zh_TW", 1}, {"zh_CN", 2}, {"zh_HK", 3}, {"zh_SG", 4}, {"zh_MO", 5},
    {"de_CH", 2}, {"de_AT", 3}, {"de_LU", 4}, {"de_LI", 5},
    {"en_GB", 2}, {"en_AU", 3}, {"en_CA", 4}, {"en_NZ", 5}, {"en_IE", 6}, {"en_ZA", 7},
    {"en_JM", 8}, {"en_BZ", 10}, {"en_TT", 11}, {"en_ZW", 12}, {"en_PH", 13},
    {"es_MX", 2}, {"es_GT", 4}, {"es_CR", 5}, {"es_PA", 6}, {"es_DO", 7}, {"es_VE", 8},
    {"es_CO", 9}, {"es_PE", 10}, {"es_AR", 11}, {"es_EC", 12}, {"es_CL", 13}, {"es_UY", 14},
    {"es_PY", 15}, {"es_BO", 16}, {"es_SV", 17}, {"es_HN", 18}, {"es_NI", 19}, {"es_PR", 20},
    {"fr_BE", 2}, {"fr_CA", 3}, {"fr_CH", 4}, {"fr_LU", 5}, {"fr_MC", 6},
    {"it_CH", 2}, {"nl_BE", 2}, {"nn_NO", 2}, {"pt_PT", 2}, {"sv_FI", 2},
    {"sr@latin", 2}, {"sr_RS", 3}, {"sr_ME", 3}, {"ur_IN", 2}, {"lt_LT", 1}, {"az@cyrillic", 2},
    {"ms_BN", 2}, {"uz@cyrillic", 2}, {"ka_GE", 1},
};

// The "e" mode flag opens the file close-on-exec. The first line keeps its newline and is cut at
// size - 1 bytes; the result is false when the file is missing or empty.
bool read_first_line(const char* path, char* line, size_t size)
{
    FILE* file = std::fopen(path, "re");
    if (file == nullptr) return false;
    bool ok = std::fgets(line, static_cast<int>(size), file) != nullptr;
    std::fclose(file);
    return ok;
}

bool is_directory(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

uint16_t language_id_from_locale(const std::string& locale)
{
    // language[_TERRITORY][.codeset][@modifier]
    size_t language_end = locale.find_first_of("_.@");
    std::string language = locale.substr(0, language_end);
    // Only the language is lowercased; the territory keeps its case, so "de_at" matches nothing
    // and gets sublanguage 1.
    std::transform(language.begin(), language.end(), language.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string territory;
    if (language_end != std::string::npos && locale[language_end] == '_') {
        size_t end = locale.find_first_of(".@", language_end + 1);
        // With no "." or "@" after the territory, npos as the count takes the rest of the string.
        territory = locale.substr(language_end + 1, end == std::string::npos ? end : end - language_end - 1);
    }
    std::string modifier;
    size_t at = locale.find('@');
    if (at != std::string::npos) modifier = locale.substr(at + 1);

    uint16_t primary = 0;
    for (const PrimaryLanguage& entry : primary_languages)
        if (language == entry.code) primary = entry.id;
    // A code not in the table, as in "C" or "POSIX", returns 0. Codes such as nb, no and nn share
    // one number.
    if (primary == 0) return 0;

    uint16_t sublanguage = 1;
    std::string with_modifier = language + "@" + modifier;
    std::string with_territory = language + "_" + territory;
    for (const Sublanguage& entry : sublanguages) {
        if (with_territory == entry.locale) sublanguage = entry.sublanguage;
    }
    // This loop runs after the territory loop, so a modifier wins: "sr_RS@latin" first gets 3 from
    // sr_RS, then 2 from sr@latin.
    for (const Sublanguage& entry : sublanguages) {
        if (!modifier.empty() && with_modifier == entry.locale) sublanguage = entry.sublanguage;
    }
    // nn gets sublanguage 2 whatever its territory, and also with none.
    if (language == "nn") sublanguage = 2;
    // For example, "de_AT.UTF-8" gives primary 0x07 and sublanguage 3, so 3 << 10 | 7 = 0x0C07,
    // while plain "de" gives 0x0407.
    return static_cast<uint16_t>(sublanguage << 10 | primary);
}

uint16_t platform_ui_language_id()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first variable that is set and non-empty decides, even when its locale is unknown
        // and yields 0.
        if (value != nullptr && value[0] != 0) return language_id_from_locale(value);
    }
    return 0;
}

bool platform_machine_serial(uint32_t* serial)
{
    char line[64];
    if (!read_first_line("/etc/machine-id", line, sizeof line)) return false;
    char digits[9] = {0};
    // The first eight characters must all be hex digits, so a short line fails at its terminator.
    // A line starting "0a1b2c3d" gives 0x0A1B2C3D.
    for (int i = 0; i < 8; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(line[i]))) return false;
        digits[i] = line[i];
    }
    *serial = static_cast<uint32_t>(std::strtoul(digits, nullptr, 16));
    return true;
}

int platform_battery_percent()
{
    DIR* dir = opendir("/sys/class/power_supply");
    if (dir == nullptr) return 100;
    int percent = 100;
    while (dirent* entry = readdir(dir)) {
        // Entries come in directory order, and the first BAT entry with a readable capacity
        // decides. With none, the result is 100.
        if (std::strncmp(entry->d_name, "BAT", 3) != 0) continue;
        std::string path = std::string("/sys/class/power_supply/") + entry->d_name + "/capacity";
        char line[32];
        if (read_first_line(path.c_str(), line, sizeof line)) {
            // atoi gives 0 for text that is not a number, and the clamp keeps the result within
            // 0..100.
            percent = std::clamp(std::atoi(line), 0, 100);
            break;
        }
    }
    closedir(dir);
    return percent;
}

std::string platform_documents_folder()
{
    const char* home = std::getenv("HOME");
    std::string home_dir = home != nullptr ? home : "";
    // The order is: this variable, then user-dirs.dirs under XDG_CONFIG_HOME or ~/.config, then an
    // existing ~/Documents, else empty.
    if (const char* xdg = std::getenv("XDG_DOCUMENTS_DIR"); xdg != nullptr && xdg[0] != 0) return xdg;

    // user-dirs.dirs holds XDG_DOCUMENTS_DIR="$HOME/Documents"
    std::string config = home_dir + "/.config/user-dirs.dirs";
    if (const char* config_home = std::getenv("XDG_CONFIG_HOME"); config_home != nullptr && config_home[0] != 0)
        config = std::string(config_home) + "/user-dirs.dirs";
    if (FILE* file = std::fopen(config.c_str(), "re")) {
        char line[1024];
        std::string found;
        while (std::fgets(line, sizeof line, file) != nullptr) {
            const char* key = "XDG_DOCUMENTS_DIR=\"";
            // Only lines that begin exactly with the key count, and a later match replaces an
            // earlier one.
            if (std::strncmp(line, key, std::strlen(key)) != 0) continue;
            std::string value = line + std::strlen(key);
            size_t quote = value.find('"');
            if (quote != std::string::npos) value.resize(quote);
            // Only a leading $HOME is expanded.
            if (value.rfind("$HOME", 0) == 0) value = home_dir + value.substr(5);
            found = value;
        }
        std::fclose(file);
        if (!found.empty()) return found;
    }
    if (!home_dir.empty() && is_directory(home_dir + "/Documents")) return home_dir + "/Documents";
    return {};
}

LocalTime platform_local_time()
{
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    // tm counts years from 1900 and months from 0, so both are shifted to calendar numbers.
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}
