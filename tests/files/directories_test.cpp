// File and folder commands, the wildcard match and the directory listing.
#include "files/file_commands.h"
#include "files_fixture.h"

#include "files/memory_files.h"
#include "foundation/engine_state.h"

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Fixture that records the working directory before each test and changes back to it afterwards.
// Some tests here chdir into the private folder, and the working directory is shared by the whole
// process.
class Directories : public FilesTest {
protected:
    void SetUp() override
    {
        FilesTest::SetUp();
        // getcwd returns null if the path does not fit in 4096 bytes; the assert then stops the
        // test instead of storing an unset buffer.
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        previous_ = here;
    }
    // The assert fails the test if the saved directory cannot be re-entered, so a later test never
    // starts from the wrong folder.
    void TearDown() override { ASSERT_EQ(chdir(previous_.c_str()), 0); }

private:
    std::string previous_;
};

// Each case gives a pattern, a name and whether they must match. Letter case is ignored ("a?c"
// matches "ABC"). "?" does not match a dot ("a.c" and "." fail). "*.*" still matches a name with
// no dot, and "*" matches the empty name. The whole name must be used: "*.txt" fails on
// "notes.txt.bak", and "ab" fails on "abc".
TEST(Wildcard, MatchesLikeTheEngineAlwaysDid)
{
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"a?c", "ABC", true},          {"a?c", "a.c", false},          {"*.*", "noextension", true},
        {"*.txt", "Notes.TXT", true},  {"*.txt", "notes.txt.bak", false}, {"*", "", true},
        {"*", "anything", true},       {"a*b*c", "aXXbYYc", true},     {"a*b*c", "aXXbYY", false},
        {"*ab", "aab", true},          {"a*", "b", false},             {"file??.dat", "file01.dat", true},
        {"file??.dat", "file1.dat", false}, {"abc", "ab", false},      {"ab", "abc", false},
        {"***", "x", true},            {"?", ".", false},              {"*.bmp", "Gradient01.bmp", true},
    };
    // The pattern and name are streamed with any failure so the failing case can be found in the
    // table.
    for (const auto& c : cases)
        EXPECT_EQ(wildcard_match(c.pattern, c.name), c.matches) << c.pattern << " against " << c.name;
}

// The return value packs two counts as files + folders * 65536. An empty folder gives 2 * 65536,
// from "." and "..". Later, 3 matching .txt files and 5 folder entries (".", "..", "alpha",
// "link_to_alpha", "Zeta") give 3 + 5 * 65536. Folders are listed whatever the pattern, and
// "c.dat" is left out.
TEST_F(Directories, ListingPutsFoldersFirstAndSortsWithoutRegardToCase)
{
    // list_directory matches its pattern against the current directory, so the test must stand
    // inside the private folder.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    TextArray names;
    EXPECT_EQ(list_directory("*.*", names), 2 * 65536);
    ASSERT_EQ(names.size(0), 2);
    EXPECT_EQ(names(0), ".");
    EXPECT_EQ(names(1), "..");

    // In the expected order "_under.txt" comes before "A.txt". That fits names compared in lower
    // case: '_' (95) is below 'a' (97). It would come after 'A' (65) if case were kept.
    for (const char* file : {"b.txt", "A.txt", "c.dat", "_under.txt"}) write_file(dir + file, "x");
    ASSERT_EQ(mkdir((dir + "Zeta").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((dir + "alpha").c_str(), 0700), 0);
    // A symbolic link to a folder is counted and sorted among the folders, not the files.
    ASSERT_EQ(symlink((dir + "alpha").c_str(), (dir + "link_to_alpha").c_str()), 0);
    // The second listing reuses names, and the expected list has exactly 8 entries, so nothing
    // from the first call is kept.
    EXPECT_EQ(list_directory("*.txt", names), 3 + 5 * 65536);
    std::vector<std::string> got;
    for (int32_t i = 0; i < names.size(0); ++i) got.push_back(names(i).c_str());
    EXPECT_EQ(got, (std::vector<std::string>{".", "..", "alpha", "link_to_alpha", "Zeta", "_under.txt", "A.txt", "b.txt"}));
}

TEST_F(Directories, FilesAndFoldersByName)
{
    write_file(dir + "data.bin", "12345");
    EXPECT_EQ(file_size((dir + "data.bin").c_str()), 5);
    EXPECT_TRUE(file_exists((dir + "DATA.BIN").c_str()));
    // The error code is cleared first so the 3 checked below can only have come from this
    // file_size call.
    engine.last_error_code = 0;
    // A missing file reports size 0, not a failure value, and sets last_error_code to 3.
    EXPECT_EQ(file_size((dir + "none.bin").c_str()), 0);
    EXPECT_EQ(engine.last_error_code, 3);
    EXPECT_FALSE(file_exists((dir + "none.bin").c_str()));
    // file_exists is false for a folder; only files count.
    EXPECT_FALSE(file_exists(dir.c_str()));

    EXPECT_TRUE(create_directory((dir + "saves").c_str()));
    // Creating a folder that already exists returns false.
    EXPECT_FALSE(create_directory((dir + "saves").c_str()));
    // A trailing backslash is accepted in the folder name.
    EXPECT_TRUE(is_directory((dir + "saves\\").c_str()));
    EXPECT_FALSE(is_directory((dir + "data.bin").c_str()));

    EXPECT_TRUE(set_current_directory((dir + "saves").c_str()));
    // current_directory reports the path with a trailing '/'.
    EXPECT_EQ(current_directory(), (dir + "saves/").c_str());
    engine.last_error_code = 0;
    EXPECT_FALSE(set_current_directory((dir + "nowhere").c_str()));
    EXPECT_EQ(engine.last_error_code, 3);

    EXPECT_TRUE(delete_file((dir + "data.bin").c_str()));
    // Deleting an already deleted file returns false.
    EXPECT_FALSE(delete_file((dir + "data.bin").c_str()));

    // Every command that names an existing file or folder finds it whatever the letter case.
    write_file(dir + "save.dat", "slot");
    EXPECT_TRUE(is_directory((dir + "SAVES").c_str()));
    // Both the source name and the destination's folder are found without regard to letter case.
    EXPECT_TRUE(copy_file((dir + "SAVE.DAT").c_str(), (dir + "Saves/copy.dat").c_str()));
    EXPECT_EQ(read_file(dir + "saves/copy.dat"), "slot");
    EXPECT_TRUE(delete_file((dir + "SAVE.DAT").c_str()));
    EXPECT_FALSE(file_exists((dir + "save.dat").c_str()));

    // path_to_forward_slashes changes the string in place. Only backslashes change, and an empty
    // string stays empty.
    StringValue path = "C:\\games\\level\\one.txt";
    path_to_forward_slashes(path);
    EXPECT_EQ(path, "C:/games/level/one.txt");
    StringValue empty;
    path_to_forward_slashes(empty);
    EXPECT_EQ(empty, "");
}

// A FIFO is not a regular file. Opening one plainly would block until the other end opens, so any
// command that opened it plainly would hang here instead of failing.
TEST_F(Directories, WhatIsNotARegularFileIsNeitherReadNorReplacedAndNothingWaits)
{
    write_file(dir + "source.txt", "source");
    write_file(dir + "locked.txt", "locked");
    ASSERT_EQ(chmod((dir + "locked.txt").c_str(), 0444), 0);
    ASSERT_EQ(mkfifo((dir + "pipe").c_str(), 0600), 0);
    EXPECT_FALSE(file_exists((dir + "pipe").c_str()));
    engine.last_error_code = 0;
    // The FIFO reports size 0 with error 3, as a missing file does.
    EXPECT_EQ(file_size((dir + "pipe").c_str()), 0);
    EXPECT_EQ(engine.last_error_code, 3);
    for (const char* destination : {"pipe", "locked.txt"}) {
        SCOPED_TRACE(destination);
        engine.last_error_code = 0;
        // This pipe-as-source check runs again on each pass, with the error code cleared before
        // each copy so every 3 comes from that copy.
        EXPECT_FALSE(copy_file((dir + "pipe").c_str(), (dir + "copy.txt").c_str()));
        EXPECT_EQ(engine.last_error_code, 3);
        engine.last_error_code = 0;
        // Copying onto the FIFO or onto a read-only file fails and sets error 3.
        EXPECT_FALSE(copy_file((dir + "source.txt").c_str(), (dir + destination).c_str()));
        EXPECT_EQ(engine.last_error_code, 3);
    }
    // The read-only file keeps its contents.
    EXPECT_EQ(read_file(dir + "locked.txt"), "locked");
    struct stat info;
    // lstat does not follow links, so this shows the FIFO itself was not replaced by a regular
    // file.
    ASSERT_EQ(lstat((dir + "pipe").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// Each destination is another name for the source: the same name, another letter case, a hard
// link, or a symbolic link. If a copy emptied its destination before reading the source, all four
// would lose the contents.
TEST_F(Directories, CopyOntoItselfOrAnotherNameOfItKeepsTheFile)
{
    write_file(dir + "one.txt", "contents");
    ASSERT_EQ(link((dir + "one.txt").c_str(), (dir + "hard.txt").c_str()), 0);
    ASSERT_EQ(symlink((dir + "one.txt").c_str(), (dir + "soft.txt").c_str()), 0);
    for (const char* destination : {"one.txt", "ONE.TXT", "hard.txt", "soft.txt"}) {
        SCOPED_TRACE(destination);
        EXPECT_TRUE(copy_file((dir + "one.txt").c_str(), (dir + destination).c_str()));
        EXPECT_EQ(read_file(dir + "one.txt"), "contents");
    }
    // Copied onto another file, every hard link of the destination sees the copy.
    write_file(dir + "other.txt", "other");
    // The hard link shares its data with one.txt, so the copy writes into the existing file rather
    // than replacing the name.
    EXPECT_TRUE(copy_file((dir + "other.txt").c_str(), (dir + "hard.txt").c_str()));
    EXPECT_EQ(read_file(dir + "one.txt"), "other");
}

TEST_F(Directories, CopyTakesMemoryFilesAndLeavesNoHalfCopy)
{
    // 10000 bytes with an 'm' at offset 4096, just past the first 4096 bytes, so a copy that lost
    // or repeated a block would not compare equal.
    std::string big(10000, 'b');
    big[4096] = 'm';
    write_file(dir + "source.bin", big);
    EXPECT_TRUE(copy_file((dir + "source.bin").c_str(), (dir + "copy.bin").c_str()));
    EXPECT_EQ(read_file(dir + "copy.bin"), big);

    std::unique_ptr<uint8_t[]> bytes(new uint8_t[3]{'m', 'e', 'm'});
    // register_memory_file takes ownership of the 3-byte block, and copy_file accepts the returned
    // name as a source.
    std::string memory = memory_file_name(register_memory_file(std::move(bytes), 3));
    EXPECT_TRUE(copy_file(memory.c_str(), (dir + "from_memory.bin").c_str()));
    EXPECT_EQ(read_file(dir + "from_memory.bin"), "mem");

    engine.last_error_code = 0;
    // A copy from a missing source fails with error 3 and leaves the existing copy.bin as it was.
    EXPECT_FALSE(copy_file((dir + "none.bin").c_str(), (dir + "copy.bin").c_str()));
    EXPECT_EQ(engine.last_error_code, 3);
    EXPECT_EQ(read_file(dir + "copy.bin"), big);

    // A destination that cannot take every block is removed again: files may not grow past 4096
    // bytes here, so the second block fails.
    rlimit previous;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Exceeding RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. Ignored, the write
    // fails instead and copy_file sees the error.
    signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool copied = copy_file((dir + "source.bin").c_str(), (dir + "partial.bin").c_str());
    // The limit is restored before any check, so a failing expectation cannot leave later writes
    // capped at 4096 bytes.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &previous), 0);
    EXPECT_FALSE(copied);
    // access must fail: the partly written destination is deleted.
    EXPECT_NE(access((dir + "partial.bin").c_str(), F_OK), 0);

    // A destination in a folder that does not exist fails.
    EXPECT_FALSE(copy_file((dir + "source.bin").c_str(), (dir + "no/such/folder.bin").c_str()));
}

}  // namespace
