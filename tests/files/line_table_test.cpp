// Line-table files: reading and writing lines by number, selection and write-back.
#include "files/file_commands.h"
#include "files_fixture.h"

#include "files/file_commands.h"
#include "files/line_table.h"
#include "files/memory_files.h"
#include "platform/file_system.h"
#include "foundation/engine_state.h"

#include <sys/stat.h>

namespace {

// The table is shared by the whole process. TearDown writes it back so each test starts with
// nothing held from the one before.
class LineTableTest : public FilesTest {
protected:
    // The table lives for the process: each test starts by letting go of what it holds.
    void TearDown() override { write_back_line_table(); }

    // Returns the line's text and keeps the command's numeric result in last_result for the
    // checks.
    std::string read(const std::string& file, double line)
    {
        StringValue text;
        last_result = read_table_line(file.c_str(), line, text);
        return text.c_str();
    }

    double last_result = 0;
};

TEST_F(LineTableTest, WritingLineThreeAndSwitchingCreatesTheFile)
{
    // Line numbers start at 0, so 3 is the fourth line. Writing changes only the table; the file
    // is still empty until another file is read.
    EXPECT_EQ(write_table_line((dir + "new.txt").c_str(), 3, "fourth line"), 0);
    EXPECT_EQ(read_file(dir + "new.txt"), "");
    // Reading another name writes the held file back: three empty lines, then the text, each ended
    // by CRLF.
    read(dir + "other.txt", 0);
    EXPECT_EQ(read_file(dir + "new.txt"), "\r\n\r\n\r\nfourth line\r\n");
}

TEST_F(LineTableTest, ReadsByTheRulesOfTheTable)
{
    write_file(dir + "data.txt", "first\r\n   \r\n\x01\x02\r\n2.5 apples\n-12\nlast\x01");
    const struct {
        double line;
        const char* text;
        double result;
        int error;
    } cases[] = {
        {0, "first", 0, 0},      {1, "   ", 0, 0},      {2, "NO_DATA", 0, 0}, {3, "2.5 apples", 0, 0},
        {5, "last", 0, 0},       {6, "NO_DATA", 0, 0},  {255, "NO_DATA", 0, 0}, {256, "NO_DATA", 7, 7},
        {-1, "NO_DATA", 7, 7},   {0.9, "first", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // 99 is set before each read, so the 0 expected for valid lines shows the read cleared the
        // code.
        engine.last_error_code = 99;
        EXPECT_EQ(read(dir + "data.txt", c.line), c.text);
        EXPECT_EQ(last_result, c.result);
        EXPECT_EQ(engine.last_error_code, c.error);
    }
    // The double and integer forms take the number at the start of the line: 2.5 from "2.5
    // apples", -12 from "-12".
    EXPECT_EQ(read_table_line_double((dir + "data.txt").c_str(), 3), 2.5);
    EXPECT_EQ(read_table_line_integer((dir + "data.txt").c_str(), 4), -12);

    // The same name is not read again: changes on disk in between are not seen.
    write_file(dir + "data.txt", "changed\n");
    EXPECT_EQ(read(dir + "data.txt", 0), "first");
}

TEST_F(LineTableTest, MissingFilesReadNoFileOnceThenNoData)
{
    // The first read of a missing file gives NO_FILE with result and error 3. The name is then
    // held empty, so the next read gives NO_DATA and error 0.
    EXPECT_EQ(read(dir + "missing.txt", 0), "NO_FILE");
    EXPECT_EQ(last_result, 3);
    EXPECT_EQ(engine.last_error_code, 3);
    EXPECT_EQ(read(dir + "missing.txt", 0), "NO_DATA");
    EXPECT_EQ(engine.last_error_code, 0);
    EXPECT_EQ(write_table_line((dir + "missing.txt").c_str(), 300, "x"), 7);
    EXPECT_EQ(engine.last_error_code, 7);
}

TEST_F(LineTableTest, NumbersAndLongTextsAreStoredToFit)
{
    // 0.1 + 0.2 is stored as "0.3", not with its full binary digits, and a 5000-character text is
    // cut to 1023 characters.
    write_table_line_number((dir + "numbers.txt").c_str(), 0, 0.1 + 0.2);
    write_table_line_number((dir + "numbers.txt").c_str(), 1, -1234.5);
    write_table_line((dir + "numbers.txt").c_str(), 2, std::string(5000, 'L').c_str());
    write_back_line_table();
    EXPECT_EQ(read_file(dir + "numbers.txt"), "0.3\r\n-1234.5\r\n" + std::string(1023, 'L') + "\r\n");
}

TEST_F(LineTableTest, TheWriteBackReplacesTheFileWholeAndKeepsItsPermissions)
{
    write_file(dir + "kept.txt", "one\ntwo\nthree\n");
    ASSERT_EQ(chmod((dir + "kept.txt").c_str(), 0640), 0);
    // The write is made under KEPT.TXT, but the write-back replaces kept.txt as found on disk. The
    // line endings become CRLF and the 0640 permissions are kept.
    write_table_line((dir + "KEPT.TXT").c_str(), 1, "TWO");
    write_back_line_table();
    EXPECT_EQ(read_file(dir + "kept.txt"), "one\r\nTWO\r\nthree\r\n");
    struct stat info;
    ASSERT_EQ(stat((dir + "kept.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // Nothing but the file itself is left in the folder: no half-written neighbour.
    EXPECT_NE(stat((dir + "KEPT.TXT").c_str(), &info), 0);
}

TEST_F(LineTableTest, TheWriteBackKeepsEveryLineItDidNotChange)
{
    // 300 lines, more than can be read by number, and one longer than a line the table can hand out.
    std::string content;
    const std::string long_line = std::string(1500, 'w') + "\x01";
    for (int i = 0; i < 300; ++i) content += (i == 7 ? long_line : "line " + std::to_string(i)) + "\r\n";
    write_file(dir + "long.txt", content);
    EXPECT_EQ(read(dir + "long.txt", 7), std::string(1023, 'w'));
    EXPECT_EQ(write_table_line((dir + "long.txt").c_str(), 0, "changed"), 0);
    write_back_line_table();
    // The expected text is "changed" followed by everything in the original from the first line's
    // CRLF on.
    EXPECT_EQ(read_file(dir + "long.txt"), "changed" + content.substr(content.find("\r\n")));
}

TEST_F(LineTableTest, TextsHoldingALineBreakAreRefused)
{
    write_file(dir + "kept.txt", "one\r\ntwo\r\n");
    for (const char* text : {"a\r\nb", "a\nb", "a\rb", "\n"}) {
        engine.last_error_code = 0;
        EXPECT_EQ(write_table_line((dir + "kept.txt").c_str(), 0, text), 7) << text;
        EXPECT_EQ(engine.last_error_code, 7);
    }
    write_back_line_table();
    EXPECT_EQ(read(dir + "kept.txt", 0), "one");
    EXPECT_EQ(read_file(dir + "kept.txt"), "one\r\ntwo\r\n");
}

TEST_F(LineTableTest, AMemoryFileIsReadButNeverWrittenAnywhere)
{
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[4]{'o', 'n', 'e', '\n'});
    std::string name = memory_file_name(register_memory_file(std::move(bytes), 4));
    std::string before = current_directory().c_str();
    ASSERT_TRUE(set_current_directory(dir.c_str()));
    EXPECT_EQ(read(name, 0), "one");
    // The write to the memory file returns 0, yet the write-back makes no file: the private
    // folder, which is the current directory, still holds only "." and "..".
    EXPECT_EQ(write_table_line(name.c_str(), 0, "two"), 0);
    write_back_line_table();
    std::vector<PlatformDirectoryEntry> entries;
    ASSERT_TRUE(platform_list_directory(dir, entries));
    set_current_directory(before.c_str());
    EXPECT_EQ(entries.size(), 2u);
}

TEST_F(LineTableTest, TheEndOfTheProgramWritesTheTableBack)
{
    ChildResult result = run_child(test_program_path("files"), {{"FILES_MODE", "line_table"}, {"FILES_DIR", dir}});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(read_file(dir + "table.txt"), "\r\n\r\nwritten before the end\r\n");
}

}  // namespace
