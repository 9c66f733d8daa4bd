// Memory files: blocks of bytes the engine hands out under "mem://" names, which every reader
// opens through FileStream like a disk file.
//
// A name keeps the layout "mem://%8x.%8x": the size, then the block's id, each as 8-wide
// lower-case hexadecimal padded with blanks. The id is a number the registry gave out, never an
// address, so a forged or stale name opens nothing and cannot read arbitrary memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The bytes of one memory file. A stream that opened the block holds it too, so releasing the
// name never pulls the bytes from under a reader that is still busy with them.
struct MemoryBlock {
    std::unique_ptr<uint8_t[]> bytes;
    int32_t size = 0;
};
using SharedMemoryBlock = std::shared_ptr<const MemoryBlock>;

// Takes the block over and returns its id (never 0).
uint32_t register_memory_file(std::unique_ptr<uint8_t[]> bytes, int32_t size);
// The name stops opening; readers that already hold the block keep it.
void release_memory_file(uint32_t id);
// Null when no live block has that id.
SharedMemoryBlock find_memory_file(uint32_t id);
// "mem://" + size + "." + id; empty for an id that is not live.
std::string memory_file_name(uint32_t id);

bool is_memory_file_name(const char* name);
// Reads the size and the id of a memory file name (base 16, leading blanks allowed, each number
// ends at its first non-digit). False when the name is not long enough to hold both.
bool parse_memory_file_name(const char* name, uint32_t& size, uint32_t& id);
