// "ErrorLog.txt" in the temporary directory: start-up, shutdown and failure lines of this run.
#pragma once

#include "foundation/system_commands.h"

#include <string>

std::string error_log_path();
void delete_error_log();
