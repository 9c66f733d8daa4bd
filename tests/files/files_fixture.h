// Shared pieces of the file tests: a private folder, small file helpers, archives made by the
// packer's own library code.
#pragma once

#include "files/archive.h"
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

inline std::vector<uint8_t> bytes_of(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

inline void write_file(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

inline void write_file(const std::string& path, const std::vector<uint8_t>& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
}

// Each test gets its own folder, which is also the temporary directory of the process.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = make_private_directory();
        ASSERT_FALSE(dir.empty());
        setenv("TMPDIR", dir.c_str(), 1);
    }

    std::string dir;
};
