// Write-backs killed at random moments: the file is always the old one or the new one whole, and
// the temporary files of killed writers do not pile up.
#include "files_fixture.h"

#include "files/ini_document.h"
#include "files/line_table.h"
#include "platform/file_system.h"

#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const int line_count = 30;

std::string generation_text(char letter)
{
    return std::string(1000, letter);  // within what a table line holds
}

// The file as the engine writes it when every entry holds the letter's text.
std::string whole_file(bool ini, char letter)
{
    std::string content = ini ? "[S]\r\n" : "";
    for (int i = 0; i < line_count; ++i)
        content += (ini ? "k" + std::to_string(i) + "=" : "") + generation_text(letter) + "\r\n";
    return content;
}

// Writes the file back generation after generation, a new letter each time.
void write_back(const std::string& path, bool ini, int generations)
{
    for (int generation = 1; generation <= generations; ++generation) {
        std::string text = generation_text(static_cast<char>('a' + generation % 26));
        if (ini) {
            IniDocument document;
            document.open(path.c_str());
            for (int i = 0; i < line_count; ++i) document.put("S", ("k" + std::to_string(i)).c_str(), text.c_str());
            document.open("");
        } else {
            for (int i = 0; i < line_count; ++i) write_table_line(path.c_str(), i, text.c_str());
            write_back_line_table();
        }
    }
}

pid_t start_writer(const std::string& path, bool ini, int generations)
{
    pid_t pid = fork();
    if (pid == 0) {
        write_back(path, ini, generations);
        _exit(0);
    }
    return pid;
}

bool is_whole(const std::string& content, bool ini)
{
    size_t letter_at = ini ? 8 : 0;
    return content.size() > letter_at && content == whole_file(ini, content[letter_at]);
}

// Entries of the folder besides ".", ".." and the file itself.
size_t leftovers(const std::string& dir)
{
    std::vector<PlatformDirectoryEntry> entries;
    platform_list_directory(dir, entries);
    return entries.size() - 3;
}

using WriteBackKills = FilesTest;

TEST_F(WriteBackKills, LeaveTheOldOrTheNewFileWholeAndNoTemporaryFilesBehind)
{
    std::mt19937 random(20);
    for (bool ini : {true, false}) {
        SCOPED_TRACE(ini ? "INI document" : "line table");
        std::string path = dir + (ini ? "kill.ini" : "kill.txt");
        write_file(path, whole_file(ini, 'a'));
        int interrupted = 0;
        for (int kill_number = 0; kill_number < 40; ++kill_number) {
            pid_t writer = start_writer(path, ini, 1000000);
            ASSERT_GT(writer, 0);
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
            kill(writer, SIGKILL);
            int status = 0;
            ASSERT_EQ(waitpid(writer, &status, 0), writer);
            interrupted += WIFSIGNALED(status) ? 1 : 0;
            ASSERT_TRUE(is_whole(read_file(path), ini)) << "after kill " << kill_number;
            // The writer that ran before cleared what the one before it left.
            EXPECT_LE(leftovers(dir), 2u) << "after kill " << kill_number;
        }
        EXPECT_EQ(interrupted, 40);
        pid_t writer = start_writer(path, ini, 1);
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_TRUE(is_whole(read_file(path), ini));
        EXPECT_EQ(leftovers(dir), 0u);
        unlink(path.c_str());
    }
}

}  // namespace
