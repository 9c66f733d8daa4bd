#include "net/network_shutdown.h"

#include "foundation/engine_state.h"
#include "net/peer_session.h"
#include "net/socket_layer.h"

void shutdown_network()
{
    // The session's worker stops and is waited for before its object goes.
    delete engine.net_session;
    engine.net_session = nullptr;
    shutdown_socket_layer_with_engine();
}
