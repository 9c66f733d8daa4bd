// Writes the seed inputs of the fuzz targets whose seeds come from the tests' own fixture writers
// or are put together from other targets' seeds:
//     write_fuzz_seeds fuzz/corpus
// Run by hand when a format changes; the small files it writes are committed.
#include "net/session_wire.h"
#include "sound/sound_fixture.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string corpus;
bool failed = false;

void write_seed(const std::string& target, const std::string& name, const std::string& bytes)
{
    std::ofstream file(corpus + "/" + target + "/" + name, std::ios::binary | std::ios::trunc);
    if (!file.write(bytes.data(), std::streamsize(bytes.size()))) {
        std::fprintf(stderr, "cannot write %s/%s/%s (does the folder exist?)\n", corpus.c_str(), target.c_str(), name.c_str());
        failed = true;
    }
}

std::string text_of(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::string read_seed(const std::string& target, const std::string& name)
{
    std::ifstream file(corpus + "/" + target + "/" + name, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "cannot read %s/%s/%s\n", corpus.c_str(), target.c_str(), name.c_str());
        failed = true;
    }
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void wav_seeds()
{
    const std::vector<uint8_t> samples = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    write_seed("wav_reader", "pcm16_mono.wav", text_of(riff_file({format_chunk(1, 1, 44100, 16), {"data", samples}})));
    write_seed("wav_reader", "pcm24_stereo.wav", text_of(riff_file({format_chunk(1, 2, 48000, 24), {"data", samples}})));
    write_seed("wav_reader", "extensible_float.wav",
               text_of(riff_file({extensible_format_chunk(3, 1, 44100, 32), {"data", samples}})));
    write_seed("wav_reader", "odd_chunks_before_data.wav",
               text_of(riff_file({{"LIST", std::vector<uint8_t>(5, 'x')}, format_chunk(1, 1, 44100, 16),
                                  {"junk", {1, 2, 3}}, {"data", samples}})));
}

// The first byte picks the length of the pieces the response arrives in.
void http_seeds()
{
    write_seed("http_response", "crlf_in_pieces_of_3", "\x02HTTP/1.0 200 OK\r\nA: b\r\n\r\nbody\r\n\r\nmore");
    write_seed("http_response", "lf_whole", std::string(1, '\x1f') + "HTTP/1.0 200 OK\nA: b\n\nbody");
    write_seed("http_response", "cr_between_lf", std::string(1, '\0') + "X\n\r\nbody");
    write_seed("http_response", "no_end_of_header", "\x05HTTP/1.0 200 OK\r\nA: b\r\n");
}

std::string message(uint8_t type, uint16_t target, uint16_t sender, const std::string& payload = "")
{
    std::string bytes;
    append_message(bytes, type, target, sender, payload.data(), payload.size());
    return bytes;
}

// The first byte picks the piece length, the second whether players are taken. The fuzz target's
// server has player 101 on another connection; this stream's first player becomes 102.
void relay_seeds()
{
    std::vector<uint8_t> payload = registration_payload("seed", false);
    std::string session = message(message_register, server_id, server_id, text_of(payload)) +
                          message(message_data, 101, 102, "hello") + message(message_data, every_player, 102, "all") +
                          message(message_count, server_id, 102) + message(message_id_at, server_id, 102, std::string("\0\0", 2)) +
                          message(message_name_of, server_id, 102, std::string("\x65\0", 2)) +
                          message(message_greeting, server_id, 102) + message(message_data, 101, 101, "forged") +
                          message(message_leave, server_id, 102);
    write_seed("relay_server", "session_in_pieces_of_7", std::string("\x06\x01", 2) + session);
    write_seed("relay_server", "players_refused", std::string("\x3f\x00", 2) + session);
    std::string broken = message(message_greeting, server_id, 0);
    broken += std::string("\x03\x01\x04\x00\x00\x00\x00", 7);  // a payload of 1025 bytes announced
    write_seed("relay_server", "unframeable", std::string("\x00\x01", 2) + broken);
}

// A container with every kind of member: two textures (BMP, PNG), a text object and a binary one.
void container_seeds()
{
    const std::string mark = "\n@@@@\n";
    std::string settings = ";DDW scene\n[textures]\ncount=2\n1=1\n2=2\n[objects]\ncount=3\n1=3\n1ta=2\n1tb=1\n2=4\n2ta=1\n3=5";
    write_seed("object_container", "members",
               settings + mark + read_seed("image_bmp", "small.bmp") + mark + read_seed("image_png", "small.png") + mark +
                   read_seed("object_text", "square_1.0.dda") + mark + read_seed("object_binary", "two_frames_2.0.ddd"));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    corpus = argv[1];
    wav_seeds();
    http_seeds();
    relay_seeds();
    container_seeds();
    return failed ? 1 : 0;
}
