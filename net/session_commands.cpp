/*
 * Turns a program's double and text arguments into calls on one shared peer session. Ports and ids
 * are range-checked and truncated to 16 bits, and invalid ones are rejected before the session is
 * reached. The session is created the first time a command reaches it; leave acts only on a
 * session that already exists.
 */
#include "net/session_commands.h"

#include "foundation/engine_state.h"
#include "net/peer_session.h"

#include <string>

namespace {

PeerSession& session()
{
    // Created lazily and kept on the engine state, so every later command works on the same
    // session.
    if (engine.net_session == nullptr) engine.net_session = new PeerSession;
    return *engine.net_session;
}

// A port or id from a program's double: truncated toward zero, -1 outside 0-65535.
long sixteen_bit(double value)
{
    // A NaN fails both tests and gives -1; -0.5 gives 0, and 65535.9 gives 65535.
    return value > -1 && value < 65536 ? static_cast<long>(value) : -1;
}

uint16_t session_port(double port)
{
    // Negative and fractional values below 1 become port 0; callers have already turned away 65536
    // and above, and NaN.
    return port < 1 ? 0 : static_cast<uint16_t>(port);
}

}  // namespace

bool session_host(double port)
{
    if (!(port < 65536)) return false;
    return session().host(session_port(port));
}

bool session_join(const StringValue& host, double port)
{
    if (!(port < 65536)) return false;
    return session().join(host.c_str(), session_port(port));
}

void session_leave()
{
    if (engine.net_session != nullptr) engine.net_session->leave();
}

void session_accept_players(double flag)
{
    session().set_accept_players(flag != 0);
}

double session_create_player(const StringValue& name)
{
    return session().create_player(name.c_str());
}

void session_remove_player(double id)
{
    long number = sixteen_bit(id);
    if (number >= 0) session().remove_player(static_cast<uint16_t>(number));
}

bool session_send(double sender, double target, const StringValue& text)
{
    long from = sixteen_bit(sender);
    long to = sixteen_bit(target);
    if (from < 0 || to < 0) return false;
    return session().send(static_cast<uint16_t>(from), static_cast<uint16_t>(to), std::string(text.c_str(), text.length()));
}

StringValue session_next_message(double player)
{
    long id = sixteen_bit(player);
    if (id < 0) return StringValue();
    return session().next_message(static_cast<uint16_t>(id)).c_str();
}

double session_last_sender()
{
    return session().last_sender();
}

double session_player_count()
{
    return session().player_count();
}

double session_player_id(double index)
{
    long number = sixteen_bit(index);
    // The index goes through the same 0-65535 check as ids, so a negative or NaN index gives 0
    // without asking the session.
    return number < 0 ? 0 : session().player_id(static_cast<uint16_t>(number));
}

StringValue session_player_name(double id)
{
    long number = sixteen_bit(id);
    if (number < 0) return "NO_DATA";
    return session().player_name(static_cast<uint16_t>(number)).c_str();
}

double session_next_leave_event()
{
    return session().next_leave_event();
}
