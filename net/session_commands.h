// Peer sessions: one program hosts (a relay server in its own process, which it joins too),
// others join by host name; players register by name and get ids from 101 up, and text messages
// go to one player or, with target 65535 (or 0), to every other visible player.
#pragma once

#include "foundation/string_value.h"

bool session_host(double port);                                      // hosts on the port (below 1: 27910); true on success
bool session_join(const StringValue& host, double port);             // joins a host (port below 1: 27910); true once it answers
void session_leave();                                                // ends the session and closes its sockets
void session_accept_players(double flag);                            // host: whether new connections and players are taken
double session_create_player(const StringValue& name);               // registers a player of this process; its id (0: no session)
void session_remove_player(double id);                               // the player leaves the session
bool session_send(double sender, double target, const StringValue& text);  // text to a player, or to all (65535 or 0)
StringValue session_next_message(double player);                     // oldest message for a local player, or ""
double session_last_sender();                                        // sender of the message session_next_message returned last
double session_player_count();                                       // players in the session (0 when the server does not answer)
double session_player_id(double index);                              // id of the player at that index (0-based), or 0
StringValue session_player_name(double id);                          // a player's name, or "NO_DATA"
double session_next_leave_event();                                   // host: id of the oldest player who left, or 0
