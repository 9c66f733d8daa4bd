#include "files/memory_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace {

struct Registry {
    std::unordered_map<uint32_t, SharedMemoryBlock> blocks;
    uint32_t next_id = 1;
};

Registry& registry()
{
    // Never destroyed: resolvers living in statics may release their blocks during exit.
    static Registry* instance = new Registry;
    return *instance;
}

}  // namespace

uint32_t register_memory_file(std::unique_ptr<uint8_t[]> bytes, int32_t size)
{
    Registry& r = registry();
    auto block = std::make_shared<MemoryBlock>();
    block->bytes = std::move(bytes);
    block->size = size < 0 ? 0 : size;
    // Ids only grow (skipping 0 and live ones after a wrap), so a released name is not soon
    // answered by another block.
    while (r.next_id == 0 || r.blocks.count(r.next_id) != 0) ++r.next_id;
    uint32_t id = r.next_id++;
    r.blocks.emplace(id, std::move(block));
    return id;
}

void release_memory_file(uint32_t id)
{
    registry().blocks.erase(id);
}

SharedMemoryBlock find_memory_file(uint32_t id)
{
    auto found = registry().blocks.find(id);
    return found == registry().blocks.end() ? nullptr : found->second;
}

std::string memory_file_name(uint32_t id)
{
    SharedMemoryBlock block = find_memory_file(id);
    if (block == nullptr) return {};
    char name[32];
    std::snprintf(name, sizeof name, "mem://%8x.%8x", static_cast<unsigned>(block->size), static_cast<unsigned>(id));
    return name;
}

bool is_memory_file_name(const char* name)
{
    return std::strncmp(name, "mem://", 6) == 0;
}

bool parse_memory_file_name(const char* name, uint32_t& size, uint32_t& id)
{
    if (!is_memory_file_name(name) || std::strlen(name) < 16) return false;
    size = static_cast<uint32_t>(std::strtoul(name + 6, nullptr, 16));
    id = static_cast<uint32_t>(std::strtoul(name + 15, nullptr, 16));
    return true;
}
