// INI documents: parsing, lookups, changes, the written form and when it is written.
#include "files_fixture.h"

#include "files/file_resolver.h"
#include "files/ini_document.h"

namespace {

using Ini = FilesTest;

TEST_F(Ini, ParsesSectionsPairsAndTheLinesItIgnores)
{
    write_file(dir + "game.ini",
               "; a comment\r\n"
               "  top = before any header\r\n"
               "[Game]\r\n"
               "Level = 3\r\n"
               "\tName=  Hero of   the day  \r\n"
               "Level=4\n"
               "no equals sign here\n"
               "Empty =\n"
               "Key\t=tabbed\n"
               "[ Spaced  ] trailing\n"
               "a=b=c\n"
               "[]\n"
               "still=spaced\n"
               "[Nothing]\n"
               "; only a comment\n"
               "[Sound]\n"
               "Volume=80\x01\x02\n");
    IniDocument ini;
    ini.open((dir + "game.ini").c_str());
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"", "top", "before any header"},
        {"game", "LEVEL", "3"},
        {"GAME", "name", "Hero of   the day  "},
        {"Game", "Empty", "default"},
        {"Game", "no", "default"},
        {"Game", "Key", "default"},
        {"Spaced", "a", "b=c"},
        {"Spaced", "still", "spaced"},
        {"Nothing", "x", "default"},
        {"sound", "volume", "80"},
        {"Missing", "top", "default"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.get(c.section, c.key, "default"), c.value) << c.section << "/" << c.key;
    std::vector<std::string> names;
    for (const IniSection& section : ini.sections) names.push_back(section.name.c_str());
    EXPECT_EQ(names, (std::vector<std::string>{"", "Game", "Spaced", "Sound"}));
}

TEST_F(Ini, PutChangesRemovesAndTheWrittenFormFollows)
{
    IniDocument ini;
    ini.open((dir + "new.ini").c_str());
    ini.put("Game", "Level", "3");
    ini.put("Game", "Lives", "5");
    ini.put("Game", "Score", "100");
    ini.put("Video", "Width", "640");
    ini.put("", "loose", "pair");
    EXPECT_EQ(ini.written_form(), "loose=pair\r\n[Game]\r\nLevel=3\r\nLives=5\r\nScore=100\r\n[Video]\r\nWidth=640\r\n");

    ini.put("GAME", "level", "");  // removed: the last key takes its place
    ini.put("game", "LIVES", "6");
    ini.put("Game", "Missing", "");
    EXPECT_EQ(ini.written_form(), "loose=pair\r\n[Game]\r\nScore=100\r\nLives=6\r\n[Video]\r\nWidth=640\r\n");
    ini.put("Game", "", "");  // the whole section goes; the last section takes its place
    EXPECT_EQ(ini.written_form(), "loose=pair\r\n[Video]\r\nWidth=640\r\n");

    ini.put("Video", "Width", "");
    EXPECT_EQ(ini.written_form(), "loose=pair\r\n[Video]\r\n");
    ini.open("");
    EXPECT_EQ(read_file(dir + "new.ini"), "loose=pair\r\n[Video]\r\n");
    // Reopened, the empty section is gone and the headerless pair is back in the empty section.
    ini.open((dir + "new.ini").c_str());
    EXPECT_EQ(ini.sections.size(), 1u);
    EXPECT_EQ(ini.get("", "loose", ""), "pair");
}

TEST_F(Ini, WritesBackOnlyWhatChangedAndNeverAnArchiveMember)
{
    const std::string original = "; keep me\r\n[A]\r\nk = v\r\n";
    write_file(dir + "same.ini", original);
    IniDocument ini;
    ini.open((dir + "same.ini").c_str());
    ini.open((dir + "other.ini").c_str());
    EXPECT_EQ(read_file(dir + "same.ini"), original);
    EXPECT_EQ(read_file(dir + "other.ini"), "");

    // Found under another letter case, it is written back to the file it came from.
    ini.open((dir + "SAME.INI").c_str());
    ini.put("A", "k", "w");
    ini.open("");
    EXPECT_EQ(read_file(dir + "same.ini"), "[A]\r\nk=w\r\n");
    EXPECT_EQ(read_file(dir + "SAME.INI"), "");

    write_file(dir + "program", build_archive({{"packed.ini", bytes_of("[A]\r\nk=packed\r\n")}}, ArchivePositions::from_end));
    create_file_resolvers(dir + "program");
    ini.open("Config/packed.ini");
    EXPECT_EQ(ini.get("a", "K", ""), "packed");
    ini.put("A", "k", "changed");
    ini.open("");
    release_file_resolvers();
    EXPECT_EQ(read_file(dir + "packed.ini"), "");
    EXPECT_EQ(read_file("Config/packed.ini"), "");
}

}  // namespace
