// 2D graphics: the screen.
#pragma once

void clear_screen(double colour);  // Clears to the colour now and after every frame; -1 stops clearing.
void set_frame_rate_limit(double frames_per_second);  // Frames per second at most; 0 no limit.
void set_smoothing(double flag);  // 2D drawing filters textures linearly (1) or not (0).
