#include "runtime/program_commands.h"

#include "foundation/debugger_channel.h"
#include "foundation/error_log.h"
#include "foundation/name_text.h"
#include "foundation/system_commands.h"
#include "platform/native_library.h"

#include <string>
#include <vector>

namespace {

struct LoadedModule {
    std::string name;  // lower case
    void* handle;
};

std::vector<LoadedModule> module_cache;

}  // namespace

// out receives the function, or null when the module or the function is missing. Modules stay
// loaded for the rest of the run, cached by their lower-case name.
void import_native_function(const StringValue& module, const StringValue& function, void** out)
{
    *out = nullptr;
    std::string lower = to_lower_ascii(module.c_str());

    for (const LoadedModule& loaded : module_cache) {
        if (loaded.name == lower) {
            *out = platform_find_symbol(loaded.handle, function.c_str());
            return;
        }
    }
    // This file system tells letter cases apart: the module is opened by the name as written.
    void* handle = platform_load_library(module.c_str());
    if (handle == nullptr) {
        StringValue message = StringValue("DECLARE module not found: ") + module;
        send_debugger_text(message + "\n");
        append_log_line(message.c_str());
        return;
    }
    module_cache.push_back({lower, handle});
    *out = platform_find_symbol(handle, function.c_str());
}
