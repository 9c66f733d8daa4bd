// A chat over a peer session: one program hosts, the others join it by the host's name.
//
//   example_chat host [PORT [NAME]]
//   example_chat join HOST [PORT [NAME]]
//
// PORT is 27910 unless given. Type a message and Enter sends it to everyone. Esc: quit.
// Received messages, players coming and going are shown in the window and written to standard
// output.
#include "marlune.h"

namespace {

constexpr int width = 640, height = 480, history_lines = 24;
constexpr double everyone = 65535;

StringValue history[history_lines];  // the last lines, oldest first
double me;                           // this program's player id in the session
double players_seen;

void add_line(const StringValue& line)
{
    for (int i = 0; i + 1 < history_lines; ++i) history[i] = history[i + 1];
    history[history_lines - 1] = line;
    console_write(line + "\n");
}

// The command line's words; the first is the program's own path.
TextArray words;
StringValue word(int index, const char* otherwise)
{
    return index < words.size(0) && !words(index).empty() ? words(index) : StringValue(otherwise);
}

// Hosts or joins as the command line says, then registers this program's player.
bool start_session()
{
    split_text(get_command_line(), words, " ", true);
    StringValue mode = word(1, "");
    bool hosting = find_text(mode, "host") == 0 && mode.length() == 4;
    bool joining = find_text(mode, "join") == 0 && mode.length() == 4;
    int first_option = hosting ? 2 : 3;
    double port = text_to_double(word(first_option, "27910").c_str());
    StringValue name = word(first_option + 1, hosting ? "host" : "guest");
    if (hosting && !session_host(port)) {
        console_write_error(StringValue("cannot host on port ") + port + "\n");
        return false;
    }
    if (joining && !session_join(word(2, "localhost"), port)) {
        console_write_error(StringValue("cannot join ") + word(2, "localhost") + " on port " + port + "\n");
        return false;
    }
    if (!hosting && !joining) {
        console_write_error("usage: example_chat host [PORT [NAME]] | join HOST [PORT [NAME]]\n");
        return false;
    }
    me = session_create_player(name);
    if (me == 0) {
        console_write_error("the session did not take the player\n");
        return false;
    }
    add_line((hosting ? StringValue("hosting on port ") + port : StringValue("joined ") + word(2, "localhost")) +
             " as " + name);
    return true;
}

// Everyone in the session, announced whenever the number changes.
void check_players()
{
    double count = session_player_count();
    if (count == players_seen) return;
    players_seen = count;
    StringValue names = "players:";
    for (int i = 0; i < count; ++i) names = names + " " + session_player_name(session_player_id(i));
    add_line(names);
}

void receive()
{
    for (StringValue text = session_next_message(me); !text.empty(); text = session_next_message(me))
        add_line(session_player_name(session_last_sender()) + ": " + text);
}

void draw()
{
    for (int i = 0; i < history_lines; ++i) print_text(history[i], 8, 8 + i * 18, 1);
    draw_line(0, height - 30, width, height - 30, 0x808080);
    print_text("Type a message, Enter sends it   Esc: quit", 8, height - 22, 1);
}

// input_line edits the characters typed from the moment it starts, so the main loop reads what
// was typed before: Enter opens an empty line, any other character a line that starts with it.
void type_message()
{
    StringValue typed = key_character();
    if (typed.empty() || typed.c_str()[0] == 8) return;
    StringValue start = typed.c_str()[0] == '\n' ? StringValue("") : typed;
    // input_line shows its own frames over a still copy of the screen until Enter; what arrives
    // meanwhile waits in the session and is shown afterwards.
    draw_rectangle(0, height - 30, width, 30, 0x402010);
    print_text(">", 8, height - 22, 1);
    StringValue text = input_line(start, 20, height - 22);
    if (text.empty()) return;
    if (session_send(me, everyone, text))
        add_line(session_player_name(me) + ": " + text);
    else
        add_line("(not sent: the session is gone)");
}

}  // namespace

void apply_program_settings()
{
    engine.screen_width = width;
    engine.screen_height = height;
    engine.frame_rate_limit = 30;
    engine.window_title = "Chat";
}

const RoutineEntry program_routines[] = {
    {nullptr, nullptr},
};

void program_main()
{
    open_console();  // standard output line by line, so what the program writes shows at once
    clear_screen(0x402010);
    if (!start_session()) end_program();
    for (;;) {
        check_players();
        receive();
        draw();
        type_message();
        present_frame();
    }
}
