// The network's part of the engine's shutdown.
#pragma once

// Ends a running peer session and closes every socket, undoing up to 16 nested starts.
void shutdown_network();
