// Sound effects, music and movies: every command a program calls.
#pragma once

#include "foundation/string_value.h"

void load_sound(const StringValue& file, double slot, double buffers);  // WAV into slot 0..4095 with 1..4 buffers; error 3 or 7
double play_sound(double slot, double pan, double volume);  // pan -1..1, volume 0..1; channel slot × 256 + buffer, or -1
void stop_sound(double channel);        // one buffer; a buffer number past the slot's stops all of them
double sound_playing(double channel);   // 1 while that buffer plays
void stop_all_sounds();                 // every buffer of every slot

void play_music(const StringValue& file, double loop);  // WAV, OGG, MP3, FLAC, modules, MIDI; error 3 when it does not open
void stop_music();
void restart_music();                   // from the start
void set_music_volume(double volume);   // 0..1
double music_playing();                 // 1 while it plays, and all the time while it loops

double play_movie(const StringValue& file, double loop);  // over the window until a key or mouse button; 0, or 3 when it does not open
