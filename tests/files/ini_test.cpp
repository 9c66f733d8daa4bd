// INI documents: parsing, lookups, changes, the written form and when it is written.
#include "files_fixture.h"

#include "files/file_commands.h"
#include "files/file_resolver.h"
#include "files/ini_document.h"
#include "foundation/engine_state.h"
#include "platform/file_system.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Ini = FilesTest;

// Lines before any header belong to section "". Section and key names ignore case, and a repeated
// key keeps its first value (3). Blanks after '=' are dropped, but blanks inside and after the
// value stay. An empty value, a line without '=', and a tab between key and '=' all leave the key
// unfound. Text after ']' is ignored, an empty "[]" keeps later keys in Spaced, and "a=b=c" splits
// at the first '='. Trailing control bytes are cut from "80".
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
    // Sections keep file order, and "[Nothing]", which holds only a comment, is not kept.
    std::vector<std::string> names;
    for (const IniSection& section : ini.sections) names.push_back(section.name.c_str());
    EXPECT_EQ(names, (std::vector<std::string>{"", "Game", "Spaced", "Sound"}));
}

// put appends new sections and keys in call order. Section "" is written first and has no header
// line.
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

    // Removing a key with an empty value moves the section's last key into the freed place, so
    // Score comes before Lives. Changing an existing key keeps its place, and removing a missing
    // key changes nothing.
    ini.put("GAME", "level", "");  // removed: the last key takes its place
    ini.put("game", "LIVES", "6");
    ini.put("Game", "Missing", "");
    EXPECT_EQ(ini.written_form(), "loose=pair\r\n[Game]\r\nScore=100\r\nLives=6\r\n[Video]\r\nWidth=640\r\n");
    ini.put("Game", "", "");  // the whole section goes; the last section takes its place
    EXPECT_EQ(ini.written_form(), "loose=pair\r\n[Video]\r\nWidth=640\r\n");

    // A section whose last key is removed is still written as a bare header.
    ini.put("Video", "Width", "");
    EXPECT_EQ(ini.written_form(), "loose=pair\r\n[Video]\r\n");
    // open("") writes the current document back to the file it was opened from.
    ini.open("");
    EXPECT_EQ(read_file(dir + "new.ini"), "loose=pair\r\n[Video]\r\n");
    // Reopened, the empty section is gone and the headerless pair is back in the empty section.
    ini.open((dir + "new.ini").c_str());
    EXPECT_EQ(ini.sections.size(), 1u);
    EXPECT_EQ(ini.get("", "loose", ""), "pair");
}

// A document opened and left without any put is not written: same.ini keeps its comment and
// spacing byte for byte, and other.ini has no contents to read.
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

    // The archive is put in the file "program", and the resolvers made from it let
    // "Config/packed.ini" be read from the archive. Resolvers are released only after open(""), so
    // the write-back is attempted while the archive name still resolves. It writes nothing,
    // neither beside the tests nor under Config.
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

// put accepts only texts that come back unchanged after a write and a reread. A value may hold
// '=', tabs, ';' and brackets, and 5000-character names are taken. Refused are line breaks
// anywhere, a value starting with a blank or ending in a control byte, a key holding '=', a blank,
// a tab or a line break or starting with '[' or ';', and a section holding a blank, a line break
// or '='.
TEST_F(Ini, PutRefusesTextsTheWrittenFileCouldNotGiveBack)
{
    const std::string long_name(5000, 'n');
    const struct {
        std::string section;
        std::string key;
        std::string value;
        bool taken;
    } cases[] = {
        {"Game", "Name", "Hero=of\tthe;[day]", true},
        {long_name, long_name, long_name, true},
        {"Game]", "k", "v", true},
        {"", "loose", "v", true},
        {"Game", "key", "a\r\n[Injected]\r\nk=v", false},
        {"Game", "key", "line\nbreak", false},
        {"Game", "key", " leading blank", false},
        {"Game", "key", "trailing control\x01", false},
        {"Game", "a=b", "v", false},
        {"Game", "two words", "v", false},
        {"Game", "tab\tkey", "v", false},
        {"Game", "[key", "v", false},
        {"Game", ";key", "v", false},
        {"Game", "k\r\nx", "v", false},
        {"Sec tion", "k", "v", false},
        {"Sec\nInjected", "k", "v", false},
        {"a=b", "k", "v", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section.substr(0, 20) + "/" + c.key.substr(0, 20) + "/" + c.value.substr(0, 20));
        // Each case starts from a fresh file and rereads it after write-back. Section Other must
        // survive, and there are 2 sections only when the put was taken.
        write_file(dir + "round.ini", "[Other]\r\nkeep=this\r\n");
        IniDocument ini;
        ini.open((dir + "round.ini").c_str());
        EXPECT_EQ(ini.put(c.section.c_str(), c.key.c_str(), c.value.c_str()), c.taken);
        ini.open("");
        ini.open((dir + "round.ini").c_str());
        EXPECT_EQ(ini.get(c.section.c_str(), c.key.c_str(), "absent"), c.taken ? c.value.c_str() : "absent");
        EXPECT_EQ(ini.get("Other", "keep", "absent"), "this");
        EXPECT_EQ(ini.sections.size(), c.taken ? 2u : 1u);
    }
    engine.last_error_code = 0;
    // The ini_put command reports a refused text by setting last_error_code to 7.
    ini_put("Game", "key", "a\nb");
    EXPECT_EQ(engine.last_error_code, 7);
}

TEST_F(Ini, WriteBackGoesThroughLinksAndLeavesAloneWhatItMayNotReplace)
{
    // Through a symbolic link the file it names changes; the link stays a link.
    write_file(dir + "real.ini", "[A]\r\nk=old\r\n");
    ASSERT_EQ(symlink((dir + "real.ini").c_str(), (dir + "link.ini").c_str()), 0);
    // A file with another hard link is written in place, so both names see the change.
    write_file(dir + "shared.ini", "[A]\r\nk=old\r\n");
    ASSERT_EQ(link((dir + "shared.ini").c_str(), (dir + "other_name.ini").c_str()), 0);
    // One pass through a symbolic link and one through a name that has a second hard link. Both
    // must change the data the other name sees.
    for (const char* name : {"link.ini", "shared.ini"}) {
        IniDocument ini;
        ini.open((dir + name).c_str());
        ini.put("A", "k", "new");
        ini.open("");
    }
    EXPECT_EQ(read_file(dir + "real.ini"), "[A]\r\nk=new\r\n");
    EXPECT_EQ(read_file(dir + "other_name.ini"), "[A]\r\nk=new\r\n");
    struct stat info;
    // lstat shows link.ini is still a link, so the write-back did not put a new file in its place.
    ASSERT_EQ(lstat((dir + "link.ini").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));

    // A read-only file keeps its contents, a FIFO stays a FIFO, and opening it does not wait.
    write_file(dir + "locked.ini", "[A]\r\nk=old\r\n");
    ASSERT_EQ(chmod((dir + "locked.ini").c_str(), 0444), 0);
    ASSERT_EQ(mkfifo((dir + "pipe.ini").c_str(), 0600), 0);
    // Both write-backs are refused. Opening the FIFO must not wait for a writer, or the test would
    // hang.
    for (const char* name : {"locked.ini", "pipe.ini"}) {
        IniDocument ini;
        ini.open((dir + name).c_str());
        ini.put("A", "k", "new");
        ini.open("");
    }
    EXPECT_EQ(read_file(dir + "locked.ini"), "[A]\r\nk=old\r\n");
    ASSERT_EQ(lstat((dir + "pipe.ini").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    // Nothing but the files made here is left in the folder.
    std::vector<PlatformDirectoryEntry> entries;
    ASSERT_TRUE(platform_list_directory(dir, entries));
    // The 2 are "." and "..". The 6 are real, link, shared, other_name, locked and pipe, so no
    // temporary file is left over.
    EXPECT_EQ(entries.size(), 2u + 6u);
}

// The relative name is fixed when the document is opened. After changing to "elsewhere", the
// write-back still goes to dir/relative.ini.
TEST_F(Ini, ARelativeNameIsWrittenBackWhereItWasOpened)
{
    std::string before = current_directory().c_str();
    ASSERT_EQ(mkdir((dir + "elsewhere").c_str(), 0700), 0);
    ASSERT_TRUE(set_current_directory(dir.c_str()));
    IniDocument ini;
    ini.open("relative.ini");
    ini.put("A", "k", "v");
    ASSERT_TRUE(set_current_directory((dir + "elsewhere").c_str()));
    ini.open("");
    // The old directory is restored before the checks, so a failure does not leave the process in
    // the private folder.
    set_current_directory(before.c_str());
    EXPECT_EQ(read_file(dir + "relative.ini"), "[A]\r\nk=v\r\n");
    EXPECT_NE(access((dir + "elsewhere/relative.ini").c_str(), F_OK), 0);
}

}  // namespace
