// The device in a whole process: no window at all, and the software-renderer warning.
#include "support/child_process.h"
#include "support/private_display.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace {

// The warning exactly as the log holds it, ending in CR LF.
const char* const software_line = "*** OpenGL Software Emulation - update driver!\r\n";

TEST(DeviceProcess, NoWindowEndsTheProcessWithAMessageAndExitCodeZero)
{
    // An unknown SDL video driver makes window creation fail. The child must still exit with code
    // 0 and print the reason to its error output.
    ChildResult result = run_child(test_program_path("spine"), {{"SDL_VIDEODRIVER", "no_such_driver"}});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_NE(result.errors.find("Window creation failed: "), std::string::npos) << result.errors;
    std::string log = read_file(result.temp_dir + "ErrorLog.txt");
    // rfind with position 0 only matches at the start, so this checks that the log begins with
    // these two lines.
    EXPECT_EQ(log.rfind("Init GFX\r\nWindow creation failed: ", 0), 0u) << log;
    EXPECT_EQ(log.find("Init Finalized"), std::string::npos);
    // Creation stops before "Init Finalized" is logged and before the program's main code prints
    // anything.
    EXPECT_EQ(result.output.find("main entered"), std::string::npos);
}

// The driver text is looked for in the current directory of the process.
ChildResult run_in_directory(const std::string& directory)
{
    // The child starts in the current directory, so it is changed for the run and put back after
    // it.
    char previous[4096];
    EXPECT_NE(getcwd(previous, sizeof previous), nullptr);
    EXPECT_EQ(chdir(directory.c_str()), 0);
    // The spine shows its window, which takes the focus from every other window of its display.
    static PrivateDisplay display;
    ChildResult result =
        run_child(test_program_path("spine"), {{"MARLUNE_NO_MESSAGE_BOX", "1"}, {"DISPLAY", display.name()}});
    EXPECT_EQ(chdir(previous), 0);
    return result;
}

TEST(DeviceProcess, SoftwareRendererIsLoggedOnceAndTheDriverTextShownOnlyWhenPresent)
{
    std::string directory = make_private_directory();
    ChildResult plain = run_in_directory(directory);
    EXPECT_EQ(plain.exit_code, 0);
    std::string log = read_file(plain.temp_dir + "ErrorLog.txt");
    // The log must begin with "Init GFX", the software warning and "Init Finalized", in that
    // order.
    EXPECT_EQ(log.rfind(std::string("Init GFX\r\n") + software_line + "Init Finalized\r\n", 0), 0u) << log;
    EXPECT_EQ(plain.errors.find("No OpenGL Hardware Drivers"), std::string::npos);
    EXPECT_NE(plain.output.find("BGRA ext supported\n"), std::string::npos);

    { std::ofstream empty(directory + "opengldriver.txt"); }
    ChildResult built_in = run_in_directory(directory);
    EXPECT_NE(built_in.errors.find("No OpenGL Hardware Drivers\nPlease update your GFX adapter's driver\n"
                                   "so it can render OpenGL by HARDWARE\n\n\nBitte aktualisieren Sie Ihren\n"
                                   "Grafkkartentreiber, damit er OpenGL\nper HARDWARE unterst\xC3\xBCtzt!\n"),
              std::string::npos)
        << built_in.errors;

    { std::ofstream text(directory + "opengldriver.txt"); text << "Install the vendor driver."; }
    ChildResult own_text = run_in_directory(directory);
    EXPECT_NE(own_text.errors.find("No OpenGL Hardware Drivers\nInstall the vendor driver.\n"), std::string::npos)
        << own_text.errors;
    EXPECT_EQ(own_text.exit_code, 0);
}

}  // namespace
