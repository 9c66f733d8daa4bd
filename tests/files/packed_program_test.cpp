// A program carrying its media in its own executable finds them from its main routine on, and
// leaves no temporary file behind.
#include "files_fixture.h"

#include <filesystem>
#include <sys/stat.h>

namespace {

using PackedProgram = FilesTest;

TEST_F(PackedProgram, FindsMembersOfItsOwnExecutableAndLooseFilesBesideIt)
{
    std::string program = dir + "program_files";
    std::filesystem::copy_file(test_program_path("files"), program);
    std::string code = read_file(program);
    std::vector<uint8_t> packed(code.begin(), code.end());
    std::vector<uint8_t> archive = build_archive(
        {{"Particle_01.dda", bytes_of("packed object")}, {"smalfont.png", bytes_of("packed font")},
         {"music.ogg", bytes_of("tune")}},
        ArchivePositions::from_end);
    packed.insert(packed.end(), archive.begin(), archive.end());
    write_file(program, packed);
    ASSERT_EQ(chmod(program.c_str(), 0700), 0);
    // The current directory becomes the program's own: a relative loose name is found there.
    write_file(dir + "smalfont.png", "loose font");

    std::string temp = make_private_directory();
    ChildResult result = run_child(program, {{"FILES_MODE", "resolve"},
                                             {"FILES_NAMES", "Particles/PARTICLE_01.DDA;smalfont.png;absent.png"},
                                             {"TMPDIR", temp}});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_NE(result.output.find("Particles/PARTICLE_01.DDA: [packed object]\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("smalfont.png: [loose font]\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("absent.png: missing\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("stream: " + temp + "sbx"), std::string::npos) << result.output;
    // Shutdown deleted the stream resolver's temporary file; only the error log remains.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(temp)) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"ErrorLog.txt"});
}

}  // namespace
