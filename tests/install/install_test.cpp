// The engine installed into a fresh prefix, and a program outside the tree built against it as a
// user would: once through the CMake package, once through pkg-config, each run on a display of
// its own. The program reads a line of the media packed into it and a pixel it drew. The installed
// converter runs too.
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

const std::string consumer_dir = MARLUNE_SOURCE_DIR "/tests/install/consumer";

// Runs a shell command with its output in the file log; true when it exits with 0.
bool run_shell(const std::string& command, const std::string& log)
{
    int status = std::system(("(" + command + ") >'" + log + "' 2>&1").c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class Install : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        work = make_private_directory();
        prefix = work + "prefix";
        // The consumer's builds below read these.
        setenv("CXXFLAGS", MARLUNE_CONSUMER_FLAGS, 1);
        setenv("LDFLAGS", MARLUNE_CONSUMER_FLAGS, 1);
        installed = run_shell("'" MARLUNE_CMAKE "' --install '" MARLUNE_BINARY_DIR "' --prefix '" + prefix + "'",
                              work + "install.log");
    }

    void SetUp() override { ASSERT_TRUE(installed) << read_file(work + "install.log"); }

    static void expect_consumer_runs(const std::string& program)
    {
        ChildResult result = run_child(program);
        EXPECT_EQ(result.exit_code, 0) << result.errors;
        // The engine prints lines of its own at start-up.
        EXPECT_NE(result.output.find("greetings from the archive\npixel 3366cc\n"), std::string::npos)
            << result.output << result.errors;
    }

    static std::string work;
    static std::string prefix;
    static bool installed;
};

std::string Install::work;
std::string Install::prefix;
bool Install::installed = false;

TEST_F(Install, AProgramBuiltThroughTheCMakePackageRuns)
{
    std::string build = work + "build";
    ASSERT_TRUE(run_shell("'" MARLUNE_CMAKE "' -S '" + consumer_dir + "' -B '" + build +
                              "' -DCMAKE_PREFIX_PATH='" + prefix + "' -DCMAKE_CXX_COMPILER='" MARLUNE_CXX
                              "' && '" MARLUNE_CMAKE "' --build '" + build + "'",
                          work + "cmake.log"))
        << read_file(work + "cmake.log");
    expect_consumer_runs(build + "/consumer");
}

TEST_F(Install, AProgramBuiltThroughPkgConfigRuns)
{
    std::string program = work + "consumer";
    ASSERT_TRUE(run_shell("export PKG_CONFIG_PATH='" + prefix + "/" MARLUNE_INSTALL_LIBDIR "/pkgconfig'; '" MARLUNE_CXX
                              "' $CXXFLAGS $LDFLAGS -o '" + program + "' '" + consumer_dir +
                              "/consumer.cpp' $(pkg-config --cflags --libs marlune) && '" + prefix +
                              "/" MARLUNE_INSTALL_BINDIR "/marlune_pack' append '" + program + "' '" + consumer_dir + "/media'",
                          work + "pkg-config.log"))
        << read_file(work + "pkg-config.log");
    expect_consumer_runs(program);
}

TEST_F(Install, TheInstalledConverterRuns)
{
    std::ofstream(work + "triangle.obj") << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    ASSERT_TRUE(run_shell("'" + prefix + "/" MARLUNE_INSTALL_BINDIR "/marlune_convert' '" + work + "triangle.obj' '" +
                              work + "triangle.dda'",
                          work + "convert.log"))
        << read_file(work + "convert.log");
    EXPECT_EQ(read_file(work + "triangle.dda").rfind("DDDA 1.0", 0), 0u);
}

}  // namespace
