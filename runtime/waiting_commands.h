// Frame presentation and window: waiting for the player.
#pragma once

void wait_for_any_input_briefly();                              // About 75 ms, or until a key, the mouse or a joystick moves.
void wait_for_key();                                            // Until a key is typed.
void wait_for_mouse_click();                                    // Until a mouse button is pressed and let go.
