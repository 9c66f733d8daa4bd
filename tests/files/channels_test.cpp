// Channels on disk and memory files: value widths, lines, seeking, opening rules.
#include "files/channel_commands.h"
#include "files_fixture.h"

#include "files/channels.h"
#include "files/file_resolver.h"
#include "files/memory_files.h"
#include "foundation/engine_state.h"

#include <cmath>
#include <cstring>

namespace {

// Open channels are not tied to a test, so TearDown closes all of them to keep one test's channels
// from reaching the next.
class Channels : public FilesTest {
protected:
    void TearDown() override { close_all_channels(); }

    std::string path(const char* name) { return dir + name; }
};

// Copies the text into a buffer one byte longer than the text and passes ownership to the
// memory-file registry with the text's exact length. It returns the name that open_channel accepts
// for that buffer.
std::string memory_file(const std::string& content)
{
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[content.size() + 1]);
    std::memcpy(bytes.get(), content.data(), content.size());
    return memory_file_name(register_memory_file(std::move(bytes), static_cast<int32_t>(content.size())));
}

TEST_F(Channels, ValuesAreWrittenLittleEndianAndReadBackByWidth)
{
    // Each case writes one value with a width-specific writer, compares the file's bytes, then
    // reads the value back. The position must then have advanced by exactly the byte count.
    struct Case {
        const char* kind;
        void (*write)(double, double);
        double (*read)(double);
        double value;
        std::string bytes;
        double read_back;
    };
    // The odd values show the conversions. uint8 300 keeps its low byte: 300 - 256 = 44. int16
    // -2.9 is cut toward zero to -2. uint32 4294967295 reads back as -1. float 1.1 reads back as
    // the nearest float, not as 1.1.
    const Case cases[] = {
        {"int8", channel_write_int8, [](double c) { return double(channel_read_int8(c)); }, -2, "\xfe", -2},
        {"uint8", channel_write_uint8, [](double c) { return double(channel_read_uint8(c)); }, 300, "\x2c", 44},
        {"int16", channel_write_int16, [](double c) { return double(channel_read_int16(c)); }, 258, "\x02\x01", 258},
        {"int16 negative", channel_write_int16, [](double c) { return double(channel_read_int16(c)); }, -2.9, "\xfe\xff", -2},
        {"uint16", channel_write_uint16, [](double c) { return double(channel_read_uint16(c)); }, 65535, "\xff\xff", 65535},
        {"int32", channel_write_int32, [](double c) { return double(channel_read_int32(c)); }, -16909060,
         std::string("\xfc\xfc\xfd\xfe", 4), -16909060},
        {"uint32", channel_write_uint32, [](double c) { return double(channel_read_uint32(c)); }, 4294967295.0,
         "\xff\xff\xff\xff", -1},
        {"float", channel_write_float, channel_read_float, 1.1, std::string("\xcd\xcc\x8c\x3f", 4), double(1.1f)},
        {"double", channel_write_double, channel_read_double, -0.5, std::string("\0\0\0\0\0\0\xe0\xbf", 8), -0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Mode 0 writes and mode 1 reads. Channel 3 is still open for reading from the previous
        // case when this reopens it, so reopening an open channel must work.
        ASSERT_TRUE(open_channel(3, path("values.bin").c_str(), 0));
        c.write(3, c.value);
        close_channel(3);
        EXPECT_EQ(read_file(path("values.bin")), c.bytes);
        ASSERT_TRUE(open_channel(3, path("values.bin").c_str(), 1));
        EXPECT_EQ(c.read(3), c.read_back);
        EXPECT_EQ(channel_position(3), double(c.bytes.size()));
    }
}

TEST_F(Channels, LinesReadBackWhateverTheirEndsAndLengths)
{
    const std::string long_line(1500, 'x');
    struct Case {
        const char* what;
        std::string content;
        std::vector<std::string> lines;
    };
    // Lines are cut at 1023 bytes, so the 1500-byte line comes back as 1023 bytes and then 1500 -
    // 1023 = 477. A CR before the LF and a lone final CR are dropped. A zero byte ends the line,
    // and the bytes after it up to the LF are skipped.
    const Case cases[] = {
        {"CR LF and LF", "one\r\ntwo\nthree\r\n", {"one", "two", "three"}},
        {"last line without LF", "one\nlast", {"one", "last"}},
        {"last line of 64 bytes without LF", std::string(64, 'a'), {std::string(64, 'a')}},
        {"last line of 128 bytes after a line", "x\n" + std::string(128, 'b'), {"x", std::string(128, 'b')}},
        {"CR at the very end", "end\r", {"end"}},
        {"empty lines", "\n\r\n\n", {"", "", ""}},
        {"a line of 1023 bytes and its LF", std::string(1023, 'c') + "\nnext\n", {std::string(1023, 'c'), "next"}},
        {"a longer line continues as the next", long_line + "\n", {std::string(1023, 'x'), std::string(477, 'x')}},
        {"a zero byte ends the text", std::string("ab\0cd\nef", 8), {"ab", "ef"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(path("lines.txt"), c.content);
        // Each case runs on a disk file and on a memory file holding the same bytes, and both must
        // behave the same.
        for (const std::string& name : {path("lines.txt"), memory_file(c.content)}) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(open_channel(0, name.c_str(), 1));
            for (const std::string& line : c.lines) EXPECT_EQ(std::string(channel_read_line(0).c_str()), line);
            // The position must equal the content size, so reading the last line also consumes its
            // trailing LF or CR.
            EXPECT_EQ(channel_position(0), double(c.content.size()));
        }
    }
}

TEST_F(Channels, WrittenLinesReadBackAndNumbersParse)
{
    ASSERT_TRUE(open_channel(1, path("out.txt").c_str(), 0));
    // Written lines end in CR LF, while channel_write_text adds no line end, as the expected
    // content shows.
    for (const char* text : {"alpha", "", "  2.5e3 apples", "-17xyz"}) channel_write_line(1, text);
    channel_write_text(1, "tail");
    close_channel(1);
    EXPECT_EQ(read_file(path("out.txt")), "alpha\r\n\r\n  2.5e3 apples\r\n-17xyz\r\ntail");

    ASSERT_TRUE(open_channel(1, path("out.txt").c_str(), 1));
    EXPECT_EQ(channel_read_line(1), "alpha");
    EXPECT_EQ(channel_read_line(1), "");
    // The number readers take a leading number and ignore the rest of the line: "  2.5e3 apples"
    // gives 2500 and "-17xyz" gives -17.
    EXPECT_EQ(channel_read_line_double(1), 2500.0);
    EXPECT_EQ(channel_read_line_integer(1), -17);
    EXPECT_EQ(channel_read_bytes(1, 4), "tail");
}

TEST_F(Channels, AppendingAddsAtTheEndAndMemoryNamesCannotBeWritten)
{
    write_file(path("log.txt"), "first\r\n");
    // Mode -1 appends after the existing content and creates the file when it is missing.
    ASSERT_TRUE(open_channel(2, path("log.txt").c_str(), -1));
    channel_write_line(2, "second");
    close_channel(2);
    EXPECT_EQ(read_file(path("log.txt")), "first\r\nsecond\r\n");
    ASSERT_TRUE(open_channel(2, path("new.txt").c_str(), -1));
    close_channel(2);
    EXPECT_EQ(read_file(path("new.txt")), "");

    std::string name = memory_file("data");
    // Memory files cannot be opened for writing or appending; both fail with error code 3, the
    // same code a missing file gives on reading.
    for (double mode : {0.0, -1.0}) {
        engine.last_error_code = 0;
        EXPECT_FALSE(open_channel(2, name.c_str(), mode));
        EXPECT_EQ(engine.last_error_code, 3);
    }
    EXPECT_FALSE(open_channel(2, path("missing.txt").c_str(), 1));
    EXPECT_EQ(engine.last_error_code, 3);
    // A successful open resets last_error_code from 3 back to 0.
    ASSERT_TRUE(open_channel(2, name.c_str(), 1));
    EXPECT_EQ(engine.last_error_code, 0);
    // Channel numbers run from 0 to 7; 8, negative numbers, large numbers and NaN are refused with
    // error code 7.
    for (double bad : {8.0, -1.0, 100.0, std::nan("")}) {
        EXPECT_FALSE(open_channel(bad, path("log.txt").c_str(), 1));
        EXPECT_EQ(engine.last_error_code, 7);
    }
}

TEST_F(Channels, FreeChannelIsTheLowestClosedOne)
{
    write_file(path("f"), "x");
    // free_channel returns the lowest closed slot, or -1 once all eight are open.
    EXPECT_EQ(free_channel(), 0);
    ASSERT_TRUE(open_channel(0, path("f").c_str(), 1));
    ASSERT_TRUE(open_channel(2, path("f").c_str(), 1));
    EXPECT_EQ(free_channel(), 1);
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(open_channel(i, path("f").c_str(), 1));
    EXPECT_EQ(free_channel(), -1);
    close_channel(5);
    EXPECT_EQ(free_channel(), 5);
}

TEST_F(Channels, SeekingByTheThreeOrigins)
{
    write_file(path("seek.bin"), "0123456789");
    for (const std::string& name : {path("seek.bin"), memory_file("0123456789")}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(open_channel(4, name.c_str(), 1));
        // Origin 0 counts from the start, 1 from the current position and -1 from the end. After
        // reading '3' at 3, the position is 4, so +2 reaches 6, and from the end 10 - 2 = 8.
        channel_seek(4, 3, 0);
        EXPECT_EQ(channel_read_uint8(4), '3');
        channel_seek(4, 2, 1);
        EXPECT_EQ(channel_read_uint8(4), '6');
        channel_seek(4, -2, -1);
        EXPECT_EQ(channel_position(4), 8);
        EXPECT_EQ(channel_read_uint8(4), '8');
        // Before the start is refused: the channel stays where it was.
        channel_seek(4, -20, 1);
        // Reading '8' left the position at 9, and 9 - 20 would fall before the start.
        EXPECT_EQ(channel_position(4), 9);
        EXPECT_EQ(channel_read_uint8(4), '9');
    }
    // A written channel's position only counts reads and seeks; the file pointer moves alike.
    ASSERT_TRUE(open_channel(5, path("w.bin").c_str(), 0));
    channel_write_text(5, "abcdef");
    EXPECT_EQ(channel_position(5), 0);
    channel_seek(5, 1, 0);
    channel_write_text(5, "X");
    // The relative seek moves from the file pointer, which stands at 2 after X was written at 1,
    // so Y lands at 4.
    channel_seek(5, 2, 1);
    channel_write_text(5, "Y");
    close_channel(5);
    EXPECT_EQ(read_file(path("w.bin")), "aXcdYf");
}

TEST_F(Channels, SeeksAndReadsSeeWhatWasWrittenSinceTheOpen)
{
    ASSERT_TRUE(open_channel(5, path("grown.bin").c_str(), 0));
    channel_write_text(5, "ABCDEFGH");
    // Seeking from the end sees the 8 bytes written since the open: 8 - 4 = 4.
    channel_seek(5, -4, -1);
    EXPECT_EQ(channel_position(5), 4);
    channel_write_text(5, "XY");
    channel_seek(5, 0, 0);
    EXPECT_EQ(channel_read_bytes(5, 8), "ABCDXYGH");
    close_channel(5);
    EXPECT_EQ(read_file(path("grown.bin")), "ABCDXYGH");

    write_file(path("appended.bin"), "1234");
    ASSERT_TRUE(open_channel(5, path("appended.bin").c_str(), -1));
    channel_write_text(5, "56");
    // In append mode the end includes the two new bytes, so 6 - 2 = 4 and the read returns them.
    channel_seek(5, -2, -1);
    EXPECT_EQ(channel_read_bytes(5, 2), "56");
}

TEST_F(Channels, PositionAndSeekOnAClosedChannelAreHarmless)
{
    close_all_channels();
    // A closed channel reports position 0, and seeking on it with any origin changes nothing.
    EXPECT_EQ(channel_position(3), 0);
    for (double origin : {0.0, 1.0, -1.0}) channel_seek(3, 5, origin);
    EXPECT_EQ(channel_position(3), 0);
}

TEST_F(Channels, MemoryChannelsFillShortValuesAndCutByteReads)
{
    ASSERT_TRUE(open_channel(6, memory_file("\x01\x02\x03").c_str(), 1));
    // Reads past the end of a memory file are filled with zeros. The uint16 takes the first two
    // bytes, the int32 gets only the third byte and reads 3, and the uint8 after the end reads 0.
    EXPECT_EQ(channel_read_uint16(6), 0x0201);
    EXPECT_EQ(channel_read_int32(6), 3);
    EXPECT_EQ(channel_read_uint8(6), 0);
    EXPECT_EQ(channel_read_bytes(6, 0), "");
    ASSERT_TRUE(open_channel(6, memory_file("bytes").c_str(), 1));
    // A byte count far beyond the file is cut to what remains, here all 5 bytes.
    EXPECT_EQ(channel_read_bytes(6, 1e12), "bytes");
}

TEST_F(Channels, ReadingGoesThroughTheMainResolver)
{
    std::vector<uint8_t> archive = build_archive({{"Level1.txt", bytes_of("walls\r\nfloor\r\n")}}, ArchivePositions::from_end);
    write_file(path("program"), archive);
    create_file_resolvers(path("program"));
    // The folder part, the backslash and the case of this name differ from the member's name, yet
    // it still resolves through the archive.
    ASSERT_TRUE(open_channel(7, "Levels\\LEVEL1.TXT", 1));
    // Resolving another name releases the member's name; the open channel keeps its bytes.
    std::string out;
    main_resolver().resolve("other", out, true);
    EXPECT_EQ(channel_read_line(7), "walls");
    EXPECT_EQ(channel_read_line(7), "floor");
    // Resolvers are released here because TearDown closes only channels.
    release_file_resolvers();
}

}  // namespace
