/*
 * Maps BSD socket calls onto Windows Sockets error numbers. Addresses and ports cross the boundary
 * in host order and are converted here. from_system_error turns every failure into a number that
 * is kept per thread for platform_socket_error. Success never clears that number, so it means
 * something only right after a call reports failure. Resolver failures get numbers of their own,
 * and platform_socket_error_message turns either kind back into text.
 */
#include "platform/sockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Windows Sockets numbers and the system error each stands for; the message of an error comes
// from its system twin.
struct ErrorPair {
    int number;
    // The errno that the number stands for, and whose strerror text it borrows.
    int system_error;
};

constexpr ErrorPair error_pairs[] = {
    {0, 0},
    {8, ENOMEM},  // the engine's "no free slot"
    {10004, EINTR},         {10009, EBADF},           {10013, EACCES},          {10014, EFAULT},
    {10022, EINVAL},        {10024, EMFILE},          {10035, EWOULDBLOCK},     {10036, EINPROGRESS},
    {10037, EALREADY},      {10038, ENOTSOCK},        {10039, EDESTADDRREQ},    {10040, EMSGSIZE},
    {10041, EPROTOTYPE},    {10042, ENOPROTOOPT},     {10043, EPROTONOSUPPORT}, {10044, ESOCKTNOSUPPORT},
    {10045, EOPNOTSUPP},    {10046, EPFNOSUPPORT},    {10047, EAFNOSUPPORT},    {10048, EADDRINUSE},
    {10049, EADDRNOTAVAIL}, {10050, ENETDOWN},        {10051, ENETUNREACH},     {10052, ENETRESET},
    {10053, ECONNABORTED},  {10054, ECONNRESET},      {10055, ENOBUFS},         {10056, EISCONN},
    {10057, ENOTCONN},      {10058, ESHUTDOWN},       {10059, ETOOMANYREFS},    {10060, ETIMEDOUT},
    {10061, ECONNREFUSED},  {10062, ELOOP},           {10063, ENAMETOOLONG},    {10064, EHOSTDOWN},
    {10065, EHOSTUNREACH},
};

// Resolver failures have numbers of their own.
constexpr int host_not_found = 11001;
constexpr int try_again = 11002;
constexpr int no_recovery = 11003;

// Each thread keeps its own value. It starts at 0 and only failures write it.
thread_local int last_error = 0;

int from_system_error(int system_error)
{
    // A send to a peer that has gone reports a reset connection, as it does elsewhere.
    if (system_error == EPIPE) return 10054;
    // This is checked before the table, so EAGAIN reports 10035 whether or not it equals
    // EWOULDBLOCK here.
    if (system_error == EAGAIN) return 10035;
    for (const ErrorPair& pair : error_pairs)
        if (pair.system_error == system_error) return pair.number;
    // An errno with no pair still gets its own number; for example, errno 5 becomes 10005. The
    // message lookup has no text for such numbers.
    return 10000 + system_error;
}

void fail_with_errno()
{
    last_error = from_system_error(errno);
}

sockaddr_in ipv4_address(uint32_t address, uint16_t port)
{
    sockaddr_in record{};
    record.sin_family = AF_INET;
    record.sin_port = htons(port);
    record.sin_addr.s_addr = htonl(address);
    return record;
}

// Retries when a signal interrupts poll, starting the full ms again. It returns the ready events,
// or 0 on both time-out and poll failure.
int wait_for(int handle, short events, int ms)
{
    pollfd entry = {handle, events, 0};
    int ready;
    do {
        ready = poll(&entry, 1, ms);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 ? entry.revents : 0;
}

}  // namespace

int platform_socket_error()
{
    return last_error;
}

std::string platform_socket_error_message(int error)
{
    switch (error) {
    // Resolver numbers take gai_strerror text, and table numbers take their errno's strerror text.
    case host_not_found: return gai_strerror(EAI_NONAME);
    case try_again: return gai_strerror(EAI_AGAIN);
    case no_recovery: return gai_strerror(EAI_FAIL);
    default: break;
    }
    for (const ErrorPair& pair : error_pairs)
        if (pair.number == error) return std::strerror(pair.system_error);
    return {};
}

int platform_socket_open(bool udp)
{
    // SOCK_CLOEXEC keeps the socket out of programs that this process executes.
    int handle = socket(AF_INET, (udp ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0);
    if (handle < 0) fail_with_errno();
    return handle;
}

bool platform_socket_set_nonblocking(int handle, bool on)
{
    int flags = fcntl(handle, F_GETFL);
    // Writes the current flags back with only O_NONBLOCK changed, so the other status flags
    // survive.
    if (flags < 0 || fcntl(handle, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) != 0) {
        fail_with_errno();
        return false;
    }
    return true;
}

static bool set_flag_option(int handle, int option)
{
    int on = 1;
    if (setsockopt(handle, SOL_SOCKET, option, &on, sizeof on) != 0) {
        fail_with_errno();
        return false;
    }
    return true;
}

bool platform_socket_allow_reuse(int handle)
{
    return set_flag_option(handle, SO_REUSEADDR);
}

bool platform_socket_allow_broadcast(int handle)
{
    return set_flag_option(handle, SO_BROADCAST);
}

bool platform_socket_bind(int handle, uint32_t address, uint16_t port)
{
    sockaddr_in record = ipv4_address(address, port);
    if (bind(handle, reinterpret_cast<sockaddr*>(&record), sizeof record) != 0) {
        fail_with_errno();
        return false;
    }
    return true;
}

bool platform_socket_listen(int handle, int backlog)
{
    if (listen(handle, backlog) != 0) {
        fail_with_errno();
        return false;
    }
    return true;
}

uint16_t platform_socket_local_port(int handle)
{
    sockaddr_in record{};
    socklen_t size = sizeof record;
    // On failure this returns 0 without setting the error number.
    if (getsockname(handle, reinterpret_cast<sockaddr*>(&record), &size) != 0) return 0;
    return ntohs(record.sin_port);
}

int platform_socket_accept(int handle, uint32_t* peer_address)
{
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    int connection = accept4(handle, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_CLOEXEC);
    if (connection < 0) {
        fail_with_errno();
        return -1;
    }
    // The peer address is stored in host order, and only when the caller passes a place for it.
    if (peer_address != nullptr) *peer_address = ntohl(peer.sin_addr.s_addr);
    return connection;
}

int platform_socket_connect(int handle, uint32_t address, uint16_t port)
{
    sockaddr_in record = ipv4_address(address, port);
    if (connect(handle, reinterpret_cast<sockaddr*>(&record), sizeof record) == 0) return 1;
    // This runs for a background connect too, so the error reads 10036 even though the result is
    // 0. fail_with_errno leaves errno alone, so the next line still tests it.
    fail_with_errno();
    return errno == EINPROGRESS || errno == EWOULDBLOCK || errno == EAGAIN ? 0 : -1;
}

int platform_socket_wait_connected(int handle, int ms)
{
    int events = wait_for(handle, POLLOUT, ms);
    if (events == 0) return 0;
    int error = 0;
    socklen_t size = sizeof error;
    // SO_ERROR holds the outcome of the background connect. When it cannot be read, that failure's
    // errno is reported instead.
    if (getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
    if (error != 0) {
        last_error = from_system_error(error);
        return -1;
    }
    return 1;
}

void platform_socket_wait_writable(int handle, int ms)
{
    wait_for(handle, POLLOUT, ms);
}

void platform_socket_wait_readable(const int* handles, size_t count, int ms)
{
    // Only the first 256 handles are watched. The poll result is discarded, so callers find the
    // ready socket by receiving.
    constexpr size_t most = 256;
    pollfd entries[most];
    size_t used = count < most ? count : most;
    for (size_t i = 0; i < used; ++i) entries[i] = {handles[i], POLLIN, 0};
    poll(entries, used, ms);
}

long platform_socket_send(int handle, const void* data, size_t size)
{
    // MSG_NOSIGNAL turns a send to a closed peer into EPIPE, reported as 10054, instead of
    // SIGPIPE.
    ssize_t sent = send(handle, data, size, MSG_NOSIGNAL);
    if (sent < 0) fail_with_errno();
    return sent;
}

long platform_socket_send_to(int handle, const void* data, size_t size, uint32_t address, uint16_t port)
{
    sockaddr_in record = ipv4_address(address, port);
    ssize_t sent = sendto(handle, data, size, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&record), sizeof record);
    if (sent < 0) fail_with_errno();
    return sent;
}

long platform_socket_receive(int handle, void* out, size_t size)
{
    ssize_t received = recv(handle, out, size, 0);
    if (received < 0) fail_with_errno();
    return received;
}

void platform_socket_close(int handle, bool tcp)
{
    if (tcp) {
        // Turns lingering off, so close returns at once. Failures here are ignored and leave the
        // error number unchanged.
        linger off = {0, 0};
        setsockopt(handle, SOL_SOCKET, SO_LINGER, &off, sizeof off);
        shutdown(handle, SHUT_RDWR);
    }
    close(handle);
}

bool platform_resolve_ipv4(const char* host, uint32_t* address)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    int result = getaddrinfo(host, nullptr, &hints, &found);
    if (result != 0 || found == nullptr) {
        // EAI_AGAIN becomes 11002 and EAI_FAIL 11003. Every other failure, an empty result
        // included, becomes 11001.
        last_error = result == EAI_AGAIN ? try_again : result == EAI_FAIL ? no_recovery : host_not_found;
        return false;
    }
    *address = ntohl(reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(found);
    return true;
}

std::vector<uint32_t> platform_local_ipv4_addresses()
{
    std::vector<uint32_t> addresses;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        fail_with_errno();
        return addresses;
    }
    for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
        // Interfaces that are down are skipped; loopback stays while it is up.
        if (!(entry->ifa_flags & IFF_UP)) continue;
        addresses.push_back(ntohl(reinterpret_cast<sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr));
    }
    freeifaddrs(list);
    return addresses;
}
