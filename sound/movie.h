// Movies over the window: the command is in sound/sound_commands.h.
#pragma once

// The movie player pumps the window's messages through the runtime, which installs its pump
// (with the program's window-message routine; a close request ends the program there) at
// start-up. Without one, messages wait until the movie ends.
void set_movie_message_pump(void (*pump)());
