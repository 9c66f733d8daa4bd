// Sockets and HTTP fetch: TCP and UDP through socket numbers 0-1023 that never block on a
// receive, and web resources fetched into files or texts. Addresses are IPv4 integers whose
// first octet is the most significant byte (127.0.0.1 is 2130706433). Failures return -1 (or
// false) and leave a Windows Sockets error number, read with socket_error_text.
#pragma once

#include "foundation/string_value.h"

bool socket_initialise();                                    // starts the layer (counted); true on success
void socket_shutdown();                                      // undoes one start; the last one closes every socket
double socket_listen(double port);                           // TCP socket listening on every local address; its number or -1
double socket_accept(double slot, double& address_out);      // a waiting connection's number (peer address out), else -1
double socket_connect(const StringValue& host, double port, double timeout_ms);  // connected TCP socket or -1; time-out 0 or over 30000: 30000
double socket_open_udp(double port);                         // UDP socket (broadcast allowed), bound when port is not 0; number or -1
double socket_send(double slot, const StringValue& text);    // sends every byte; the text's length, or -1
double socket_send_to(double slot, const StringValue& text, double address, double port);  // one UDP datagram; its length, or -1
double socket_receive(double slot, StringValue& text_out, double size);  // bytes received; 0 peer closed, -2 nothing yet, -1 error
void socket_close(double slot);                              // frees the number; TCP is shut down both ways first
double host_to_address(const StringValue& host);             // IPv4 integer of a host name or dotted text, or -1
StringValue address_to_text(double address);                 // "a.b.c.d"
StringValue local_addresses();                               // the machine's non-loopback IPv4 addresses joined by "|"
StringValue socket_error_text();                             // "number message" of the last socket error, or ""
bool http_fetch_to_file(const StringValue& host, const StringValue& path, double port, const StringValue& file,
                        double timeout_ms);                  // HTTP/1.0 GET body into a file; true when the server closed after it
StringValue http_fetch_text(const StringValue& host, const StringValue& path, double port, double max_length,
                            double timeout_ms);              // HTTP/1.0 GET body as text, at most max_length bytes
