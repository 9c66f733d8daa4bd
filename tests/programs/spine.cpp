// A program that walks the engine's spine; SPINE_MODE picks what it does before it ends.
#include "marlune.h"

#include <cstdio>

namespace {

double on_quit()
{
    std::printf("MRL_ON_QUIT offered\n");
    std::fflush(stdout);
    return 0;
}

double say_hello()
{
    std::printf("hello from a routine\n");
    return 0;
}

StringValue mode()
{
    return get_environment("SPINE_MODE");
}

}  // namespace

void apply_program_settings()
{
    engine.screen_width = 320;
    engine.screen_height = 240;
    engine.debug_mode = get_environment("SPINE_DEBUG") == "1" ? 1 : 0;
    engine.window_title = "spine";
}

const RoutineEntry program_routines[] = {
    {on_quit, "MRL_ON_QUIT"},
    {say_hello, "SayHello"},
    {nullptr, nullptr},
};

void program_main()
{
    StringValue what = mode();
    std::printf("main entered, error %d\n", engine.last_error_code);
    if (what == "shutdown_twice") {
        shutdown_engine();
        shutdown_engine();
        std::printf("after two shutdowns\n");
    } else if (what == "assert") {
        assert_true(1);
        std::printf("assert 1 passed\n");
        set_source_position(2, 17);
        assert_true(0);
        std::printf("not reached\n");
    } else if (what == "debugger") {
        // Only the messages below belong on the channel: no pausing on a focus change.
        set_auto_pause(0);
        debug_print("hello debugger");
        call_by_name("SayHello");
        call_by_name("sayhello");
        call_by_name("MRL_WIN32_MSG");
        call_by_name("MRL_ON_PAUSE");
        debug_break(255);
    } else if (what == "command_line") {
        std::printf("[%s]\n", get_command_line().c_str());
        set_command_line("replaced");
        std::printf("[%s]\n", get_command_line().c_str());
    } else if (what == "import") {
        void* first = nullptr;
        void* second = nullptr;
        // Lower case first: this file system tells cases apart, the module cache does not.
        import_native_function("libm.so.6", "cos", &first);
        import_native_function("LIBM.SO.6", "cos", &second);
        void* missing = &first;
        import_native_function("no_such_module.so", "f", &missing);
        std::printf("first %s, second %s, same %s, missing %s\n", first ? "found" : "null",
                    second ? "found" : "null", first == second ? "yes" : "no", missing ? "set" : "null");
    }
    // Returning from the main routine ends the program like the end statement.
}
