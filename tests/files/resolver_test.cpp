// The resolver over loose files, archives appended to other files, memory files and temporary
// files.
#include "files_fixture.h"

#include "files/file_resolver.h"
#include "files/file_stream.h"
#include "files/memory_files.h"
#include "foundation/engine_state.h"
#include "platform/file_system.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string read_stream(const std::string& name)
{
    std::vector<uint8_t> bytes;
    if (!read_whole_file(name.c_str(), bytes)) return "<does not open>";
    return std::string(bytes.begin(), bytes.end());
}

// Stores the value lowest byte first; negatives go through uint32_t, so -(1 << 30) is written as
// 00 00 00 c0. The bytes at..at+3 must already exist in the vector.
void put_le32(std::vector<uint8_t>& bytes, size_t at, int32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

// Each test gets a fresh FileResolver and a string that resolve fills; make_program points that
// resolver at the program it writes.
class Resolver : public FilesTest {
protected:
    // A stand-in executable: some bytes, then the archive of the members.
    std::string make_program(const std::vector<ArchiveInput>& members, ArchivePositions positions = ArchivePositions::from_end)
    {
        // build_archive is handed the length of this prefix, the number of bytes that will sit
        // before the archive in the file.
        std::vector<uint8_t> program = bytes_of("\x7f" "ELF pretend program code");
        std::vector<uint8_t> archive = build_archive(members, positions, static_cast<int64_t>(program.size()));
        EXPECT_FALSE(archive.empty());
        program.insert(program.end(), archive.begin(), archive.end());
        std::string path = dir + "program";
        write_file(path, program);
        // Called after each rewrite, so a test that builds a second program in the same place
        // searches the new bytes.
        resolver.set_archive_path(path);
        return path;
    }

    FileResolver resolver;
    std::string out;
};

// A loose file at the asked path is taken before the archive is searched, even though the archive
// holds a member of the same bare name.
TEST_F(Resolver, LooseFileWinsOverTheMemberOfTheSameName)
{
    make_program({{"Gradient01.bmp", bytes_of("packed")}});
    write_file(dir + "Gradient01.bmp", "loose");
    ASSERT_TRUE(resolver.resolve((dir + "Gradient01.bmp").c_str(), out, true));
    EXPECT_EQ(out, dir + "Gradient01.bmp");
    EXPECT_EQ(read_stream(out), "loose");
    // The engine's programs ask without regard to case; the path handed back is the one on disk.
    ASSERT_TRUE(resolver.resolve((dir + "GRADIENT01.BMP").c_str(), out, true));
    EXPECT_EQ(out, dir + "Gradient01.bmp");
}

TEST_F(Resolver, MembersAreFoundByBareNameWithoutRegardToCase)
{
    // Both position layouts are tried; each round rewrites the same program file and re-points the
    // resolver.
    for (ArchivePositions positions : {ArchivePositions::from_end, ArchivePositions::absolute}) {
        make_program({{"Particle_01.dda", bytes_of("first object")}, {"Particle_02.dda", bytes_of("second object")}},
                     positions);
        // The three names differ in directory part, separator and case, yet all find
        // Particle_02.dda.
        for (const char* name : {"Particles/Particle_02.dda", "Particles\\PARTICLE_02.DDA", "particle_02.dda"}) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(resolver.resolve(name, out, true));
            // rfind with start 0 tests only the prefix: the member is served from memory.
            EXPECT_EQ(out.rfind("mem://", 0), 0u);
            EXPECT_EQ(read_stream(out), "second object");
        }
        // A miss in a readable archive returns false and empties out, and the archive stays
        // switched on.
        EXPECT_FALSE(resolver.resolve("Particles/Particle_03.dda", out, true));
        EXPECT_EQ(out, "");
        EXPECT_TRUE(resolver.enabled);
    }
}

// A 100-byte file with no trailer and a path that does not exist both switch the archive off at
// the first resolve.
TEST_F(Resolver, MissingArchiveOrTrailerSwitchesTheArchiveOff)
{
    write_file(dir + "loose.txt", "here");
    write_file(dir + "plain_program", std::string(100, 'x'));
    for (std::string archive : {dir + "plain_program", dir + "no_such_program"}) {
        SCOPED_TRACE(archive);
        resolver.set_archive_path(archive);
        EXPECT_FALSE(resolver.resolve("missing.txt", out, true));
        EXPECT_FALSE(resolver.enabled);
        // With the archive off, a miss leaves the asked name in out rather than emptying it.
        EXPECT_EQ(out, "missing.txt");
        EXPECT_TRUE(resolver.resolve((dir + "loose.txt").c_str(), out, true));
    }
    // A new archive path switches the search back on.
    make_program({{"missing.txt", bytes_of("now packed")}});
    // Setting an archive path switches the search on again, even after a failed read switched it
    // off.
    EXPECT_TRUE(resolver.enabled);
    ASSERT_TRUE(resolver.resolve("missing.txt", out, true));
    EXPECT_EQ(read_stream(out), "now packed");
}

// Each case damages one field of a valid archive; resolve still succeeds, and both the memory form
// and the temporary form read as empty.
TEST_F(Resolver, DamagedMembersResolveToEmptyFiles)
{
    // The cases treat the first four bytes of the data as the unpacked size and the bytes after
    // them as the packed stream.
    const std::string content(5000, 'q');
    // The only member's data sits at 0; its directory entry (a 12-byte name) before the end mark.
    struct Case {
        const char* what;
        // Gets the archive and the offset of the member's directory entry.
        void (*damage)(std::vector<uint8_t>& archive, size_t directory);
    };
    // Offsets from d follow the entry layout: one leading byte, the 12-byte name, a 4-byte data
    // offset at d + 13, then a 4-byte stored size at d + 17.
    const Case cases[] = {
        {"compressed bytes overwritten", [](std::vector<uint8_t>& a, size_t) { for (size_t i = 4; i < 24; ++i) a[i] = 0xff; }},
        {"unpacked size too small", [](std::vector<uint8_t>& a, size_t) { put_le32(a, 0, 10); }},
        {"absurd unpacked size", [](std::vector<uint8_t>& a, size_t) { put_le32(a, 0, 0x7fffffff); }},
        {"stored size past the end", [](std::vector<uint8_t>& a, size_t d) { put_le32(a, d + 1 + 12 + 4, 1 << 30); }},
        {"stored size below 4", [](std::vector<uint8_t>& a, size_t d) { put_le32(a, d + 1 + 12 + 4, 3); }},
        {"data offset before the file", [](std::vector<uint8_t>& a, size_t d) { put_le32(a, d + 1 + 12, -(1 << 30)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> archive = build_archive({{"level_01.dat", bytes_of(content)}}, ArchivePositions::from_end);
        // Counting back from the end: 7 trailer bytes, a 1-byte end mark, then the 21-byte entry
        // (1 + 12 + 8). For an archive of N bytes that puts the entry at N - 29.
        size_t directory = archive.size() - 7 - 1 - (1 + 12 + 8);
        c.damage(archive, directory);
        write_file(dir + "program", archive);
        resolver.set_archive_path(dir + "program");
        ASSERT_TRUE(resolver.resolve("level_01.dat", out, true));
        EXPECT_EQ(read_stream(out), "");
        ASSERT_TRUE(resolver.resolve("level_01.dat", out, false));
        EXPECT_EQ(read_stream(out), "");
    }
}

// The archive's last four bytes hold the directory position; each case points it where no
// directory can be read.
TEST_F(Resolver, UnreadableDirectoriesResolveNothing)
{
    std::vector<uint8_t> archive = build_archive({{"a.txt", bytes_of("a")}}, ArchivePositions::from_end);
    const struct {
        const char* what;
        int32_t directory_position;
    } cases[] = {{"directory inside the trailer", -3}, {"directory before the file", -100000}, {"directory past the end", 1 << 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> damaged = archive;
        // The values land inside the trailer, far before the file's start, and far past its end.
        put_le32(damaged, damaged.size() - 4, c.directory_position);
        write_file(dir + "program", damaged);
        resolver.set_archive_path(dir + "program");
        // Unlike a missing trailer, an unreadable directory makes resolve fail with out emptied.
        EXPECT_FALSE(resolver.resolve("a.txt", out, true));
        EXPECT_EQ(out, "");
    }
    // Too short to hold a trailer: the read fails and the archive stays switched on.
    write_file(dir + "program", "sbX");
    // Three bytes cannot hold even the four-byte directory position.
    resolver.set_archive_path(dir + "program");
    EXPECT_FALSE(resolver.resolve("a.txt", out, true));
    // This failure leaves enabled set, unlike the plain file at the top of the previous test.
    EXPECT_TRUE(resolver.enabled);
}

// Memory names have a fixed layout and stay valid only until the same resolver's next resolution.
TEST_F(Resolver, MemoryNamesKeepTheirLayoutAndDieWithTheNextResolution)
{
    make_program({{"one.txt", bytes_of("first")}, {"two.txt", bytes_of("second!")}});
    ASSERT_TRUE(resolver.resolve("one.txt", out, true));
    ASSERT_EQ(out.size(), 23u);
    // The size field is the member's byte count, right-aligned: "first" is 5 bytes.
    EXPECT_EQ(out.substr(0, 15), "mem://       5.");
    std::string first = out;

    // A memory name resolves to itself.
    std::string again;
    FileStream reader;
    // This stream is opened before the block is released, to show that an open stream outlives its
    // name.
    ASSERT_TRUE(reader.open_read(first.c_str()));
    FileResolver other;
    ASSERT_TRUE(other.resolve(first.c_str(), again, true));
    EXPECT_EQ(again, first);

    // The next resolution releases the first block: its name no longer opens, while the stream
    // opened before keeps its bytes.
    ASSERT_TRUE(resolver.resolve("two.txt", out, true));
    // Resolving two.txt released the block behind the first name.
    EXPECT_EQ(read_stream(first), "<does not open>");
    char bytes[5];
    ASSERT_TRUE(reader.read(bytes, 5));
    EXPECT_EQ(std::string(bytes, 5), "first");
    EXPECT_EQ(read_stream(out), "second!");

    // Names that name no live block open nothing, whatever size they claim.
    for (const char* forged : {"mem://       5.deadbeef", "mem://       5.       0", "mem://5", "mem://"}) {
        // Each forged name has a wrong tail, a zero size or missing fields, and must fail to open.
        FileStream stream;
        EXPECT_FALSE(stream.open_read(forged)) << forged;
    }
}

// The fixture's dir is the temporary directory here: the resolved path begins with dir.
TEST_F(Resolver, TemporaryFilesArePrivateAndReplacedByTheNextResolution)
{
    std::vector<ArchiveInput> members = {{"music.ogg", bytes_of("tune")}, {"movie.avi", bytes_of("film")}};
    make_program(members);
    ASSERT_TRUE(resolver.resolve("Music/music.ogg", out, false));
    // The directory part "Music/" is dropped: the name is dir + "sbx" + six characters + "_" + the
    // bare member name.
    EXPECT_EQ(out.substr(0, dir.size() + 3), dir + "sbx");
    EXPECT_EQ(out.substr(out.size() - 10), "_music.ogg");
    // "_music.ogg" is 10 characters, so with a 7-character dir the path is 7 + 3 + 6 + 10 = 26
    // long.
    EXPECT_EQ(out.size(), dir.size() + 3 + 6 + 10);
    EXPECT_EQ(read_stream(out), "tune");
    struct stat info;
    // lstat does not follow links, so the mode checked is that of the file itself: owner read and
    // write only.
    ASSERT_EQ(lstat(out.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::string first = out;

    ASSERT_TRUE(resolver.resolve("movie.avi", out, false));
    // The next resolution deletes the previous temporary file before handing out a new one.
    EXPECT_NE(access(first.c_str(), F_OK), 0);
    EXPECT_EQ(read_stream(out), "film");
    // release deletes the file of the last resolution as well.
    resolver.release();
    EXPECT_NE(access(out.c_str(), F_OK), 0);
}

TEST_F(Resolver, HostileMemberNamesStayInsideTheTemporaryDirectory)
{
    make_program({{"..", bytes_of("dots")}});
    // A member named ".." must not turn the temporary path into one that climbs out of the
    // directory.
    ASSERT_TRUE(resolver.resolve("..", out, false));
    ASSERT_EQ(out.rfind(dir + "sbx", 0), 0u);
    // No '/' after dir: the whole name sits in one path component inside the directory.
    EXPECT_EQ(out.find('/', dir.size()), std::string::npos);
    EXPECT_EQ(read_stream(out), "dots");
    std::string temporary = out;

    // A link planted under a temporary name is never written through: names are new each time.
    resolver.release();
    write_file(dir + "victim", "untouched");
    // Plants a link at the old temporary name pointing at a file outside.
    ASSERT_EQ(symlink((dir + "victim").c_str(), temporary.c_str()), 0);
    ASSERT_TRUE(resolver.resolve("..", out, false));
    // The new resolution takes a fresh name, so the link is neither reused nor written through.
    EXPECT_NE(out, temporary);
    struct stat info;
    ASSERT_EQ(lstat(out.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(read_stream(out), "dots");
    // The link's target keeps its content.
    EXPECT_EQ(read_stream(dir + "victim"), "untouched");
}

TEST_F(Resolver, EveryMemberTheMainResolverFindsTheStreamResolverFindsToo)
{
    // Member names up to the limit of a file name, which the temporary name could not add to.
    const std::string longest = std::string(251, 'm') + ".ogg";
    // 251 + 4 = 255 characters. The second member holds zero bytes.
    make_program({{longest, bytes_of("long")}, {"empty.ogg", {}}});
    for (const std::string& name : {longest, std::string("empty.ogg")}) {
        SCOPED_TRACE(name.size());
        ASSERT_TRUE(resolver.resolve(name.c_str(), out, true));
        std::string in_memory = read_stream(out);
        // The same member asked for as a temporary file must exist and read the same bytes as the
        // memory form.
        ASSERT_TRUE(resolver.resolve(name.c_str(), out, false));
        EXPECT_EQ(read_stream(out), in_memory);
        // Even when the name is too long for the prefix, the temporary name keeps the member's
        // extension.
        EXPECT_EQ(out.substr(out.size() - 4), ".ogg");
    }
}

TEST_F(Resolver, ProgramsSharingATemporaryDirectoryNeverMeetEachOthersFiles)
{
    // A 50000-byte member, so a copy read while another process writes is likely to show up as a
    // mismatch.
    std::string program = make_program({{"music.ogg", bytes_of(std::string(50000, 't'))}});
    // Two processes resolve the same member again and again at once; each must always read its
    // own whole copy.
    pid_t children[2];
    for (pid_t& child : children) {
        child = fork();
        // Each child has its own resolver; a failed resolve or a short or foreign read exits with
        // status 1.
        if (child == 0) {
            FileResolver own;
            own.set_archive_path(program);
            std::string path;
            for (int round = 0; round < 200; ++round)
                if (!own.resolve("music.ogg", path, false) || read_stream(path) != std::string(50000, 't')) _exit(1);
            own.release();
            // _exit leaves the child without running the test framework's exit handlers, which
            // belong to the parent.
            _exit(0);
        }
        ASSERT_GT(child, 0);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Both removed what they made.
    std::vector<PlatformDirectoryEntry> entries;
    ASSERT_TRUE(platform_list_directory(dir, entries));
    // Only ".", ".." and the program itself remain: neither child left a temporary file behind.
    EXPECT_EQ(entries.size(), 3u);
}

TEST_F(Resolver, ReadResolvedFileUsesTheMainResolverAndReportsMisses)
{
    std::string program = make_program({{"font.png", bytes_of("glyphs")}});
    // Installs the engine's resolvers over this program; release_file_resolvers below clears
    // engine.main_resolver again.
    create_file_resolvers(program);
    std::vector<uint8_t> bytes;
    // Found by its bare name, as with a direct resolve.
    ASSERT_TRUE(read_resolved_file("Fonts/font.png", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "glyphs");
    EXPECT_FALSE(read_resolved_file("nothing.png", bytes));
    // A miss sets error code 3, whose text is "0003 no such file".
    EXPECT_EQ(engine.last_error_code, 3);
    // The output vector is emptied on a miss rather than left holding the earlier member.
    EXPECT_TRUE(bytes.empty());
    release_file_resolvers();
    EXPECT_EQ(engine.main_resolver, nullptr);
    // Without the engine's resolvers loose files still resolve.
    write_file(dir + "loose.png", "loose");
    // With no resolvers installed, a loose path is read directly.
    ASSERT_TRUE(read_resolved_file((dir + "loose.png").c_str(), bytes));
}

}  // namespace
