// The packer end to end: pack, append (twice), list, extract, and what it refuses.
#include "files_fixture.h"

#include "files/file_resolver.h"
#include "files/file_stream.h"

#include <sys/stat.h>

namespace {

// Runs the packer as a shell command and works inside the fixture's folder dir.
class ArchiveTool : public FilesTest {
protected:
    int pack(const std::string& arguments)
    {
        // Both output streams go to tool_output, which is replaced on each run, so output() shows
        // only the last command's text.
        std::string command = std::string(MARLUNE_BINARY_DIR) + "/tools/marlune_pack " + arguments + " >" + dir +
                              "tool_output 2>&1";
        int status = std::system(command.c_str());
        // Gives the tool's exit status, or -1 when it did not exit normally, for example when it
        // was killed by a signal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string output() { return read_file(dir + "tool_output"); }

    // Builds a media tree with a nested folder, a 3000-byte file and an empty file, so that
    // packing covers subfolders and zero-length members.
    void make_media()
    {
        ASSERT_EQ(mkdir((dir + "media").c_str(), 0700), 0);
        ASSERT_EQ(mkdir((dir + "media/Particles").c_str(), 0700), 0);
        write_file(dir + "media/Gradient01.bmp", std::string(3000, 'g'));
        write_file(dir + "media/Particles/Particle_01.dda", "first object");
        write_file(dir + "media/empty.txt", "");
    }
};

TEST_F(ArchiveTool, AppendedMediaResolveAndAppendingAgainReplacesTheArchive)
{
    make_media();
    write_file(dir + "program", "pretend program code");
    ASSERT_EQ(pack("append " + dir + "program " + dir + "media"), 0) << output();
    std::string once = read_file(dir + "program");
    ASSERT_EQ(pack("append --best " + dir + "program " + dir + "media"), 0) << output();
    ASSERT_EQ(pack("append " + dir + "program " + dir + "media"), 0) << output();
    // After three appends, the middle one with --best, the file must match the first append byte
    // for byte. Each append therefore replaces the archive added before it rather than stacking
    // another.
    EXPECT_EQ(read_file(dir + "program"), once);
    // The program's own bytes stay untouched at the front.
    EXPECT_EQ(once.substr(0, 20), "pretend program code");

    FileResolver resolver;
    resolver.set_archive_path(dir + "program");
    std::string out;
    // The case of these names differs from the packed files, so lookup must ignore case. The empty
    // member must still resolve to a readable, empty file.
    for (const auto& [name, content] : {std::pair<std::string, std::string>{"Particles/particle_01.dda", "first object"},
                                        {"gradient01.BMP", std::string(3000, 'g')},
                                        {"empty.txt", ""}}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(resolver.resolve(name.c_str(), out, true));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(read_whole_file(out.c_str(), bytes));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);
    }
}

TEST_F(ArchiveTool, ListsAndExtractsWhatItPacked)
{
    make_media();
    // Each pass packs once with default member positions and once with --absolute; both archives
    // must list and extract alike.
    for (const char* positions : {"", "--absolute "}) {
        SCOPED_TRACE(positions);
        ASSERT_EQ(pack(std::string("pack ") + positions + dir + "media.sbx " + dir + "media"), 0) << output();
        ASSERT_EQ(pack("list " + dir + "media.sbx"), 0) << output();
        std::string listing = output();
        // Each listing line right-aligns the size in an 11-character field and then gives the bare
        // name without its folder.
        EXPECT_NE(listing.find("       3000 Gradient01.bmp\n"), std::string::npos) << listing;
        EXPECT_NE(listing.find("         12 Particle_01.dda\n"), std::string::npos) << listing;
        EXPECT_NE(listing.find("          0 empty.txt\n"), std::string::npos) << listing;

        ASSERT_EQ(pack("extract " + dir + "media.sbx " + dir + "out"), 0) << output();
        EXPECT_EQ(read_file(dir + "out/Gradient01.bmp"), std::string(3000, 'g'));
        EXPECT_EQ(read_file(dir + "out/Particle_01.dda"), "first object");
        // Naming one member extracts only that member, so Gradient01.bmp must be absent from one/.
        ASSERT_EQ(pack("extract " + dir + "media.sbx " + dir + "one Particle_01.dda"), 0) << output();
        EXPECT_EQ(read_file(dir + "one/Particle_01.dda"), "first object");
        struct stat info;
        EXPECT_NE(stat((dir + "one/Gradient01.bmp").c_str(), &info), 0);
    }
}

TEST_F(ArchiveTool, RefusesWhatCouldNeverBeFoundAndArchivesItCannotRead)
{
    make_media();
    // This file's bare name differs from Gradient01.bmp only in case, so a case-blind lookup could
    // never tell the two apart. Packing must therefore fail and name the clashing file.
    write_file(dir + "media/Particles/GRADIENT01.BMP", "a second file of the same bare name");
    EXPECT_NE(pack("pack " + dir + "media.sbx " + dir + "media"), 0);
    EXPECT_NE(output().find("GRADIENT01.BMP"), std::string::npos) << output();
    write_file(dir + "not_an_archive", "plain bytes");
    // Plain bytes, a missing file and an unknown command must each end with a non-zero status.
    EXPECT_NE(pack("list " + dir + "not_an_archive"), 0);
    EXPECT_NE(pack("list " + dir + "missing"), 0);
    EXPECT_NE(pack("frobnicate"), 0);
}

TEST_F(ArchiveTool, ExtractionKeepsHostileMemberNamesOutOfOtherFolders)
{
    // The members named .. and ../escape.txt sit beside an ordinary one. Extraction reports
    // failure but still writes fine.txt inside out.
    std::vector<uint8_t> archive =
        build_archive({{"..", bytes_of("up")}, {"../escape.txt", bytes_of("out")}, {"fine.txt", bytes_of("in")}},
                      ArchivePositions::from_end);
    write_file(dir + "hostile.sbx", archive);
    EXPECT_NE(pack("extract " + dir + "hostile.sbx " + dir + "out"), 0);
    EXPECT_EQ(read_file(dir + "out/fine.txt"), "in");
    struct stat info;
    // Nothing may appear in dir itself, one level above the target folder.
    EXPECT_NE(stat((dir + "escape.txt").c_str(), &info), 0);
}

}  // namespace
