// The platform services the foundation stands on: private files, the clock, languages.
#include "platform/file_io.h"
#include "platform/system_info.h"
#include "support/child_process.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

// A symbolic link named like the error log is planted, pointing at an existing file. The append
// must return false rather than write through the link, and the target must still hold only its
// original text.
TEST(PrivateFile, RefusesToFollowAPlantedLink)
{
    std::string dir = make_private_directory();
    std::string victim = dir + "victim.txt";
    {
        std::ofstream file(victim);
        file << "precious";
    }
    std::string link = dir + "ErrorLog.txt";
    // symlink returns 0 on success. ASSERT ends the test here if the link cannot be made, so the
    // checks below never run against a missing link.
    ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
    EXPECT_FALSE(platform_append_private_file(link.c_str(), "x", 1));
    EXPECT_EQ(read_file(victim), "precious");
}

TEST(PrivateFile, IsCreatedForItsOwnerOnlyAndAppends)
{
    std::string path = make_private_directory() + "log.txt";
    ASSERT_TRUE(platform_append_private_file(path.c_str(), "ab", 2));
    // The second two-byte append must land after the first, giving "abcd", so opening an existing
    // file adds to its end instead of truncating it.
    ASSERT_TRUE(platform_append_private_file(path.c_str(), "cd", 2));
    EXPECT_EQ(read_file(path), "abcd");
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // Masking st_mode with 0777 keeps only the permission bits. 0600 is read and write for the
    // owner and nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(LanguageId, PosixLocalesMapToLanguageIdentifiers)
{
    struct Case {
        const char* locale;
        uint16_t id;
    } cases[] = {
        {"en_US.UTF-8", 0x409}, {"en_GB.UTF-8", 0x809}, {"de_DE.UTF-8", 0x407}, {"de_CH", 0x807},
        {"fr_CA.UTF-8", 0xC0C}, {"pt_BR", 0x416},      {"pt_PT", 0x816},       {"sr_RS@latin", 0x81A},
        {"zh_CN.UTF-8", 0x804}, {"nn_NO.UTF-8", 0x814}, {"ja_JP.eucJP", 0x411}, {"C", 0},
        {"POSIX", 0},           {"xx_YY", 0},          {"", 0},
    };
    // The locale is streamed into each failure so a bad case names itself. Region changes the id
    // (en_US 0x409, en_GB 0x809). "C", "POSIX", the unknown "xx_YY" and the empty string all
    // expect 0.
    for (const Case& c : cases) EXPECT_EQ(language_id_from_locale(c.locale), c.id) << c.locale;
}
