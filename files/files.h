// Files and storage: byte streams, the resolver and resource archive, memory files, channels,
// directories, INI and line-table files.
#pragma once

#include "files/archive.h"
#include "files/file_resolver.h"
#include "files/file_stream.h"
#include "files/memory_files.h"
#include "files/channels.h"
#include "files/directories.h"
#include "files/ini_document.h"
#include "files/line_reader.h"
#include "files/line_table.h"
