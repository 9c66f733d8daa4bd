// Platform information keys and the clock.
#include "foundation/engine_state.h"
#include "foundation/platform_info.h"
#include "foundation/system_commands.h"
#include "foundation/timer.h"
#include "support/child_process.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <fstream>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

TEST(PlatformInfo, LocaleCodesFollowTheTableAndItsRewrites)
{
    struct Case {
        uint16_t id;
        const char* code;
    } cases[] = {
        {0x409, "uk"}, {0x809, "us"}, {0xC09, "us"}, {0x407, "de"}, {0x807, "de"}, {0x408, "gr"},
        {0x411, "jp"}, {0x404, "ch"}, {0x422, "uk"}, {0x81A, "sr"}, {0x41A, "hr"}, {0x0, "us"},
        {0x7FFF, "us"}, {0x40C, "fr"}, {0x416, "pt"}, {0x465, "di"}, {0x44E, "ma"},
    };
    // Ids outside the table, such as 0x0 and 0x7FFF, fall back to "us".
    for (const Case& c : cases) EXPECT_EQ(locale_code_for_language(c.id), c.code) << std::hex << c.id;
}

TEST(PlatformInfo, LocaleKeyReadsTheUserLanguage)
{
    struct Case {
        const char* lang;
        const char* code;
    } cases[] = {{"en_US.UTF-8", "uk"}, {"en_GB.UTF-8", "us"}, {"de_DE.UTF-8", "de"}, {"eo.UTF-8", "us"}};
    // LC_ALL and LC_MESSAGES come before LANG in the usual locale order, so they are cleared to
    // let LANG decide.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    for (const Case& c : cases) {
        setenv("LANG", c.lang, 1);
        // "eo" has no territory part and falls back to "us".
        EXPECT_STREQ(platform_info("locale").c_str(), c.code) << c.lang;
    }
}

TEST(PlatformInfo, FixedAndUnknownKeys)
{
    // The empty key gives the platform name; any unknown key gives "NO_DATA".
    EXPECT_STREQ(platform_info("").c_str(), "LINUX");
    EXPECT_STREQ(platform_info("device").c_str(), "DESKTOP");
    EXPECT_STREQ(platform_info("no such key").c_str(), "NO_DATA");
    EXPECT_TRUE(std::regex_match(platform_info("HOSTID").c_str(), std::regex("[0-9A-F]{8}")));
    EXPECT_TRUE(std::regex_match(platform_info("ID").c_str(), std::regex("[0-9A-F]{8}")));
    EXPECT_TRUE(std::regex_match(platform_info("TIME").c_str(),
                                 std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}")));
    EXPECT_TRUE(std::regex_match(platform_info("COMPILED").c_str(),
                                 std::regex("[A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4}-[0-9]{2}:[0-9]{2}:[0-9]{2}")));
    // The battery reading is a percentage from 0 to 100.
    int battery = platform_info("BATTERY").to_int();
    EXPECT_GE(battery, 0);
    EXPECT_LE(battery, 100);
}

TEST(PlatformInfo, TempAndDocuments)
{
    setenv("TEMP", "C:\\Games\\tmp", 1);
    // TEMP is returned as given, without any conversion of the path.
    EXPECT_STREQ(platform_info("TEMP").c_str(), "C:\\Games\\tmp");
    unsetenv("TEMP");
    setenv("TMPDIR", "/var/tmp", 1);
    // With TEMP unset, TMPDIR is used; the key is matched whatever its case.
    EXPECT_STREQ(platform_info("Temp").c_str(), "/var/tmp");

    std::string home = make_private_directory();
    // Drops the trailing separator so that HOME has the usual form.
    home.pop_back();
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    // Neither XDG_DOCUMENTS_DIR nor a Documents folder exists yet, so there is no answer.
    EXPECT_STREQ(platform_info("DOCUMENTS").c_str(), "NO_DATA");
    ASSERT_EQ(system(("mkdir -p " + home + "/Documents " + home + "/.config").c_str()), 0);
    EXPECT_EQ(std::string(platform_info("DOCUMENTS").c_str()), home + "/Documents");
    std::ofstream(home + "/.config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
    // The entry in user-dirs.dirs is taken before the plain Documents folder, with $HOME expanded.
    EXPECT_EQ(std::string(platform_info("DOCUMENTS").c_str()), home + "/Papers");
}

namespace {
// Lookup used in place of a GL context: only glClear is known.
bool knows_only_glClear(const char* name)
{
    return std::string(name) == "glClear";
}
}  // namespace

TEST(PlatformInfo, GlExtensionKeyKeepsTheFunctionNamesCase)
{
    // With no lookup installed, every GLEXT query answers "0".
    set_gl_function_lookup(nullptr);
    EXPECT_STREQ(platform_info("GLEXT:glClear").c_str(), "0");
    set_gl_function_lookup(knows_only_glClear);
    EXPECT_STREQ(platform_info("GLEXT:glClear").c_str(), "1");
    // The "GLEXT:" prefix matches whatever its case, but the function name is passed on exactly as
    // written.
    EXPECT_STREQ(platform_info("glext:glClear").c_str(), "1");
    EXPECT_STREQ(platform_info("GLEXT:GLCLEAR").c_str(), "0");
    set_gl_function_lookup(nullptr);
}

TEST(Timer, FirstReadingIsZeroThenTimeMoves)
{
    timer_init();
    // timer_init sets the origin of timer_now, so a reading taken at once is 0.
    EXPECT_EQ(timer_now(), 0);
    sleep_ms(20);
    double later = timer_now();
    EXPECT_GE(later, 15);
}

// frame_time is now minus previous, raised to 1 when smaller: 100 - 150 and 100.5 - 100 both give
// 1, while 116.5 - 100 gives 16.5.
TEST(Timer, FrameTimeIsNeverBelowOne)
{
    struct Case {
        double now, previous, expected;
    } cases[] = {{100, 100, 1}, {100, 150, 1}, {116.5, 100, 16.5}, {100.5, 100, 1}, {101.5, 100, 1.5}};
    for (const Case& c : cases) {
        engine.frame_time_now = c.now;
        engine.frame_time_previous = c.previous;
        EXPECT_EQ(frame_time(), c.expected);
    }
}
