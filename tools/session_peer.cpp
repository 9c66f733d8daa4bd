// A peer of a session driven from outside, and the session's load measurement.
//
//   session_peer                           one command per line on standard input, one answer
//                                          line each on standard output, marked "@ " (see
//                                          run_commands)
//   session_peer load CLIENTS MESSAGES [PORT]
//       hosts a session, starts CLIENTS copies of itself that join it, and has each send
//       MESSAGES messages, alternately to every player and to the next client's player; then
//       counts what arrived (lost, duplicated, out of a sender's order) and prints messages per
//       second and delivery times.
#include "net/session_commands.h"
#include "platform/clock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

double now_us()
{
    return static_cast<double>(platform_counter()) * 1e6 / static_cast<double>(platform_counter_frequency());
}

// Answers start a line of their own with "@ ": the socket layer writes its connection notes to
// standard output too, without ending their lines.
void answer(const std::string& line)
{
    std::cout << "\n@ " << line << std::endl;
}

// The next answer line from a child, without its mark; false at the end of its output.
bool read_answer(FILE* output, std::string& line)
{
    char* text = nullptr;
    size_t size = 0;
    bool found = false;
    while (!found && getline(&text, &size, output) >= 0) {
        if (std::strncmp(text, "@ ", 2) != 0) continue;
        line = text + 2;
        found = true;
    }
    std::free(text);
    return found;
}

std::string rest_of(std::istringstream& in)
{
    std::string rest;
    std::getline(in, rest);
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    return rest;
}

// host PORT | join HOST PORT | leave | accept FLAG | create NAME | remove ID | send FROM TO TEXT
// | next PLAYER | wait PLAYER MS (next, polling for up to MS) | count | id INDEX | name ID
// | left (next leave event) | collect PLAYER COUNT MS (takes up to COUNT messages within MS and
// answers "RECEIVED ORDERED": ORDERED is 1 when each began with its index, 0, 1, 2 ...).
// Messages are answered "SENDER TEXT", or "none".
int run_commands()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        if (command == "host") {
            double port = 0;
            in >> port;
            answer(session_host(port) ? "1" : "0");
        } else if (command == "join") {
            std::string host;
            double port = 0;
            in >> host >> port;
            answer(session_join(host.c_str(), port) ? "1" : "0");
        } else if (command == "leave") {
            session_leave();
            answer("1");
        } else if (command == "accept") {
            double flag = 1;
            in >> flag;
            session_accept_players(flag);
            answer("1");
        } else if (command == "create") {
            answer(std::to_string(static_cast<long>(session_create_player(rest_of(in).c_str()))));
        } else if (command == "remove") {
            double id = 0;
            in >> id;
            session_remove_player(id);
            answer("1");
        } else if (command == "send") {
            double from = 0, to = 0;
            in >> from >> to;
            answer(session_send(from, to, rest_of(in).c_str()) ? "1" : "0");
        } else if (command == "next" || command == "wait") {
            double player = 0, ms = 0;
            in >> player >> ms;
            double deadline = now_us() + ms * 1000;
            StringValue text = session_next_message(player);
            while (text.empty() && now_us() < deadline) {
                platform_sleep_ms(5);
                text = session_next_message(player);
            }
            answer(text.empty() ? "none" : std::to_string(static_cast<long>(session_last_sender())) + " " + text.c_str());
        } else if (command == "collect") {
            double player = 0, ms = 0;
            long count = 0, received = 0;
            in >> player >> count >> ms;
            bool ordered = true;
            double deadline = now_us() + ms * 1000;
            while (received < count && now_us() < deadline) {
                StringValue text = session_next_message(player);
                if (text.empty()) {
                    platform_sleep_ms(2);
                    continue;
                }
                if (std::atol(text.c_str()) != received) ordered = false;
                ++received;
            }
            answer(std::to_string(received) + (ordered ? " 1" : " 0"));
        } else if (command == "count") {
            answer(std::to_string(static_cast<long>(session_player_count())));
        } else if (command == "id") {
            double index = 0;
            in >> index;
            answer(std::to_string(static_cast<long>(session_player_id(index))));
        } else if (command == "name") {
            double id = 0;
            in >> id;
            answer(session_player_name(id).c_str());
        } else if (command == "left") {
            answer(std::to_string(static_cast<long>(session_next_leave_event())));
        } else {
            answer("?");
        }
    }
    session_leave();
    return 0;
}

// One client of the load: joins, registers, waits for everyone, sends, then receives until every
// message meant for it has come. Prints "result RECEIVED EXPECTED LOST DUPLICATED DISORDERED"
// and then one line of delivery times in microseconds; leaves when its standard input closes.
int run_load_client(int port, int index, int clients, int messages)
{
    if (!session_join("127.0.0.1", port)) {
        answer("result 0 0 0 0 0 join-failed");
        return 1;
    }
    double me = session_create_player(("client" + std::to_string(index)).c_str());
    double deadline = now_us() + 60e6;
    while (session_player_count() < clients && now_us() < deadline) platform_sleep_ms(20);
    // Ids in registration order; the player after me gets my direct messages.
    std::vector<double> ids;
    for (int i = 0; i < clients; ++i) ids.push_back(session_player_id(i));
    auto mine = std::find(ids.begin(), ids.end(), me);
    size_t position = mine == ids.end() ? 0 : static_cast<size_t>(mine - ids.begin());
    double next = ids[(position + 1) % ids.size()];

    std::map<int, long> last_sequence;  // per sender
    std::set<std::pair<int, long>> seen;
    std::vector<double> delays;
    long duplicated = 0, disordered = 0;
    auto take = [&] {
        StringValue text;
        while (!(text = session_next_message(me)).empty()) {
            int sender = static_cast<int>(session_last_sender());
            long sequence = 0;
            double sent_at = 0;
            std::sscanf(text.c_str(), "%ld %lf", &sequence, &sent_at);
            delays.push_back(now_us() - sent_at);
            if (!seen.insert({sender, sequence}).second) ++duplicated;
            auto last = last_sequence.find(sender);
            if (last != last_sequence.end() && sequence <= last->second) ++disordered;
            last_sequence[sender] = sequence;
        }
    };
    for (int i = 0; i < messages; ++i) {
        char text[64];
        std::snprintf(text, sizeof text, "%d %.0f", i, now_us());
        session_send(me, i % 2 == 0 ? 65535 : next, text);
        take();
    }
    // Every other client's broadcasts, and the direct half of the one before me.
    long expected = static_cast<long>(clients - 1) * ((messages + 1) / 2) + messages / 2;
    while (static_cast<long>(seen.size()) < expected && now_us() < deadline) {
        platform_sleep_ms(2);
        take();
    }
    long lost = expected - static_cast<long>(seen.size());
    std::ostringstream result;
    result << "result " << seen.size() << " " << expected << " " << lost << " " << duplicated << " " << disordered;
    answer(result.str());
    std::ostringstream times;
    times << "delays";
    for (double delay : delays) times << " " << static_cast<long>(delay);
    answer(times.str());
    std::string ignored;
    while (std::getline(std::cin, ignored)) {}
    session_leave();
    return 0;
}

struct Child {
    pid_t pid = -1;
    FILE* output = nullptr;
    int input = -1;
};

Child start_client(const std::vector<std::string>& args)
{
    Child child;
    int to_child[2], from_child[2];
    if (pipe2(to_child, O_CLOEXEC) != 0 || pipe2(from_child, O_CLOEXEC) != 0) return child;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawn(&child.pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ) != 0) child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(to_child[0]);
    close(from_child[1]);
    child.output = fdopen(from_child[0], "r");
    child.input = to_child[1];
    return child;
}

int run_load(int clients, int messages, int port)
{
    if (!session_host(port)) {
        std::fprintf(stderr, "cannot host on port %d\n", port);
        return 1;
    }
    double start = now_us();
    std::vector<Child> children;
    for (int i = 0; i < clients; ++i)
        children.push_back(start_client({"session_peer", "load-client", std::to_string(port), std::to_string(i),
                                         std::to_string(clients), std::to_string(messages)}));
    long received = 0, expected = 0, lost = 0, duplicated = 0, disordered = 0;
    std::vector<long> delays;
    bool complete = true;
    for (Child& child : children) {
        std::string line;
        long r = 0, e = 0, l = 0, d = 0, o = 0;
        if (child.output == nullptr || !read_answer(child.output, line) ||
            std::sscanf(line.c_str(), "result %ld %ld %ld %ld %ld", &r, &e, &l, &d, &o) != 5) {
            complete = false;
        } else if (read_answer(child.output, line)) {
            std::istringstream times(line);
            std::string word;
            times >> word;
            long delay;
            while (times >> delay) delays.push_back(delay);
        }
        received += r;
        expected += e;
        lost += l;
        duplicated += d;
        disordered += o;
    }
    double seconds = (now_us() - start) / 1e6;
    for (Child& child : children) {
        if (child.input >= 0) close(child.input);
        if (child.output != nullptr) std::fclose(child.output);
        if (child.pid > 0) waitpid(child.pid, nullptr, 0);
    }
    session_leave();
    std::sort(delays.begin(), delays.end());
    auto percentile = [&](double p) {
        return delays.empty() ? 0 : delays[std::min(delays.size() - 1, static_cast<size_t>(p * delays.size()))];
    };
    std::printf("clients %d messages %d each: received %ld of %ld, lost %ld, duplicated %ld, out of order %ld%s\n",
                clients, messages, received, expected, lost, duplicated, disordered,
                complete ? "" : " (a client did not report)");
    std::printf("%.0f messages delivered per second over %.2f s (start-up and joins included)\n",
                static_cast<double>(received) / seconds, seconds);
    std::printf("delivery time: median %.2f ms, p99 %.2f ms, max %.2f ms\n", percentile(0.5) / 1000.0,
                percentile(0.99) / 1000.0, delays.empty() ? 0 : delays.back() / 1000.0);
    return complete && lost == 0 && duplicated == 0 && disordered == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "load") == 0)
        return run_load(std::atoi(argv[2]), std::atoi(argv[3]), argc >= 5 ? std::atoi(argv[4]) : 27911);
    if (argc >= 6 && std::strcmp(argv[1], "load-client") == 0)
        return run_load_client(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    return run_commands();
}
