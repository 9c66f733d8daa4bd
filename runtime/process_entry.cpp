// The process entry every program on the engine shares; the program supplies the rest.
#include "runtime/lifecycle.h"

int main()
{
    // Show mode 10: the window is shown normally.
    window_entry({apply_program_settings, program_routines, program_main}, 10);
}
