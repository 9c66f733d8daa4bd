// FileStream over disk and memory files, and the lookup that forgives letter case.
#include "files_fixture.h"

#include "files/file_stream.h"
#include "files/memory_files.h"

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using FileStreamTest = FilesTest;

// Copies the text into a new block, registers it as a memory file, and returns the name it can be
// opened by. An empty text registers a zero-length block.
std::string memory_file(const std::string& content)
{
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[content.size()]);
    std::memcpy(bytes.get(), content.data(), content.size());
    return memory_file_name(register_memory_file(std::move(bytes), static_cast<int32_t>(content.size())));
}

// A negative seek counts from the end. With size 10, seek(-3) gives position 7. Reading 8 bytes
// then yields only "789" and still returns true, leaving position 10. After that, read_some
// returns 0, and seek(-11) would land before the start, so it fails.
TEST_F(FileStreamTest, MemoryReadsAreCutAtTheEndAndSeeksCountFromIt)
{
    std::string name = memory_file("0123456789");
    FileStream stream;
    ASSERT_TRUE(stream.open_read(name.c_str()));
    EXPECT_TRUE(stream.is_memory());
    EXPECT_EQ(stream.size, 10);
    char out[16] = {};
    ASSERT_TRUE(stream.seek(-3));
    EXPECT_TRUE(stream.read(out, 8));
    EXPECT_EQ(std::string(out), "789");
    EXPECT_EQ(stream.position, 10);
    EXPECT_EQ(stream.read_some(out, 4), 0);
    EXPECT_FALSE(stream.seek(-11));
    // A name may claim fewer bytes than its block holds, never more.
    std::string shorter = "mem://       4" + name.substr(14);
    ASSERT_TRUE(stream.open_read(shorter.c_str()));
    EXPECT_EQ(stream.size, 4);
    std::string longer = "mem://     100" + name.substr(14);
    ASSERT_TRUE(stream.open_read(longer.c_str()));
    EXPECT_EQ(stream.size, 10);
    // Memory files open only for reading.
    EXPECT_FALSE(stream.open_write(name.c_str()));
    EXPECT_FALSE(stream.open_append(name.c_str()));
}

// Unlike memory reads, a disk read fails unless every byte comes. With 2 of 6 bytes left, reading
// 4 returns false. seek(-2) then sets position 4 from the end, whatever the failed read left, and
// "ef" is read.
TEST_F(FileStreamTest, DiskReadsSucceedOnlyWhenEveryByteArrives)
{
    write_file(dir + "data.bin", "abcdef");
    FileStream stream;
    ASSERT_TRUE(stream.open_read((dir + "data.bin").c_str()));
    EXPECT_TRUE(stream.is_disk());
    EXPECT_EQ(stream.size, 6);
    char out[8] = {};
    EXPECT_TRUE(stream.read(out, 4));
    EXPECT_FALSE(stream.read(out, 4));
    ASSERT_TRUE(stream.seek(-2));
    EXPECT_TRUE(stream.read(out, 2));
    EXPECT_EQ(std::string(out, 2), "ef");
    stream.close();
    EXPECT_FALSE(stream.is_open());
    // close resets size to 0 as well as closing.
    EXPECT_EQ(stream.size, 0);
    // Folders are not files.
    EXPECT_FALSE(stream.open_read(dir.c_str()));
}

// Each folder in the path and the file name are matched without regard to case. Backslashes and a
// "." folder are accepted. A missing file or a folder name that is only a prefix ("Particle")
// fails.
TEST_F(FileStreamTest, MissingNamesAreFoundFolderByFolderWithoutRegardToCase)
{
    ASSERT_EQ(mkdir((dir + "Particles").c_str(), 0700), 0);
    write_file(dir + "Particles/Particle_01.dda", "object");
    struct Case {
        std::string asked;
        bool opens;
    };
    const Case cases[] = {
        {dir + "Particles/Particle_01.dda", true},
        {dir + "PARTICLES/particle_01.DDA", true},
        {dir + "particles\\Particle_01.dda", true},
        {dir + "Particles/./PARTICLE_01.dda", true},
        {dir + "Particles/Particle_02.dda", false},
        {dir + "Particle/Particle_01.dda", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        FileStream stream;
        std::string opened;
        ASSERT_EQ(stream.open_read(c.asked.c_str(), &opened), c.opens);
        if (c.opens) {
            // opened receives the path as found on disk. Its last 16 characters are '/' plus the
            // 15-character "Particle_01.dda" with its real case.
            EXPECT_EQ(opened.substr(opened.size() - 16), "/Particle_01.dda");
            EXPECT_EQ(read_file(opened), "object");
        }
    }
}

// open_write under another case empties the existing save.txt in place. The hard link sees "new",
// and no file named SAVE.TXT is made.
TEST_F(FileStreamTest, WritingFindsTheFileWithoutRegardToCaseAndEmptiesItInPlace)
{
    write_file(dir + "save.txt", "old contents");
    ASSERT_EQ(link((dir + "save.txt").c_str(), (dir + "linked.txt").c_str()), 0);
    FileStream stream;
    ASSERT_TRUE(stream.open_write((dir + "SAVE.TXT").c_str()));
    ASSERT_TRUE(stream.write("new", 3));
    stream.close();
    EXPECT_EQ(read_file(dir + "save.txt"), "new");
    EXPECT_EQ(read_file(dir + "linked.txt"), "new");
    EXPECT_NE(access((dir + "SAVE.TXT").c_str(), F_OK), 0);

    // open_append finds the same file and starts at its end; size is 3 before "er" is written.
    ASSERT_TRUE(stream.open_append((dir + "SAVE.TXT").c_str()));
    EXPECT_EQ(stream.size, 3);
    ASSERT_TRUE(stream.write("er", 2));
    stream.close();
    EXPECT_EQ(read_file(dir + "save.txt"), "newer");

    // A new file goes into the folder as it is spelled on disk, under the name as given.
    ASSERT_EQ(mkdir((dir + "Saves").c_str(), 0700), 0);
    ASSERT_TRUE(stream.open_write((dir + "SAVES/Slot1.dat").c_str()));
    stream.close();
    EXPECT_EQ(access((dir + "Saves/Slot1.dat").c_str(), F_OK), 0);
}

// Cases are a read-only file, a FIFO, a link to a FIFO, the /dev/null device and a folder. Only
// the read-only file opens for reading, and none opens for writing or appending.
TEST_F(FileStreamTest, OnlyRegularFilesOpenAndReadOnlyOnesRefuseWrites)
{
    write_file(dir + "locked.txt", "keep");
    ASSERT_EQ(chmod((dir + "locked.txt").c_str(), 0444), 0);
    ASSERT_EQ(mkfifo((dir + "pipe").c_str(), 0600), 0);
    ASSERT_EQ(symlink((dir + "pipe").c_str(), (dir + "link_to_pipe").c_str()), 0);
    const struct {
        std::string name;
        bool reads;
    } cases[] = {
        {dir + "locked.txt", true},
        {dir + "pipe", false},
        {dir + "link_to_pipe", false},
        {"/dev/null", false},
        {dir, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Neither opening a FIFO for reading nor for writing may wait for the other end.
        FileStream stream;
        EXPECT_EQ(stream.open_read(c.name.c_str()), c.reads);
        EXPECT_FALSE(stream.open_write(c.name.c_str()));
        EXPECT_FALSE(stream.open_append(c.name.c_str()));
    }
    // The refused writes left the read-only file's contents and the FIFO's type unchanged.
    EXPECT_EQ(read_file(dir + "locked.txt"), "keep");
    struct stat info;
    ASSERT_EQ(lstat((dir + "pipe").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

}  // namespace
