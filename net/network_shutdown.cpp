#include "net/network_shutdown.h"

#include "net/socket_layer.h"

void shutdown_network()
{
    shutdown_socket_layer_with_engine();
}
