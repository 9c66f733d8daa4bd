// Object files written by the tests themselves: a small binary builder and an error-log sandbox.
#pragma once

#include "gfx3d/objects/object_reader.h"
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// One stored vertex: its position, an index into the normal table and an index into the fixture's
// colour table.
struct FixtureVertex {
    float x, y, z;            // 2.0: stored as is; below 2.0: quantised as x / scale (offset 0)
    uint8_t normal_index;
    uint8_t colour_index;
};

// Builds the bytes of a binary object in this order: magic, version, and the counts of frames,
// colours and texture coordinates. Then come the colour table and the texture coordinates. Each
// frame follows as a vertex count and its vertices.
struct BinaryFixture {
    double version = 2.0;
    std::vector<uint32_t> colours;
    std::vector<TextureCoordinate> coordinates;
    std::vector<std::vector<FixtureVertex>> frames;
    float quantum = 0.5f;   // scale of quantised frames; positions must be multiples of it

    std::vector<uint8_t> bytes() const
    {
        std::vector<uint8_t> out;
        // Appends the raw host-order bytes of any value, so each field's width is the size of its
        // type; the version, for example, is an 8-byte double.
        auto put = [&](const auto& value) {
            const uint8_t* raw = reinterpret_cast<const uint8_t*>(&value);
            out.insert(out.end(), raw, raw + sizeof value);
        };
        put(binary_object_magic);
        put(version);
        put(int32_t(frames.size()));
        put(int32_t(colours.size()));
        put(int32_t(coordinates.size()));
        for (uint32_t colour : colours) put(colour);
        for (const TextureCoordinate& coordinate : coordinates) {
            put(coordinate.u);
            put(coordinate.v);
        }
        for (const std::vector<FixtureVertex>& frame : frames) {
            put(int32_t(frame.size()));
            // Below version 2.0, a frame starts with a zero offset and `quantum` as the scale on
            // all three axes. Each position is then one byte, position / quantum truncated, so 3.5
            // with quantum 0.5 is stored as 7.
            if (version < 2.0) {
                for (float offset : {0.0f, 0.0f, 0.0f}) put(offset);
                for (int axis = 0; axis < 3; ++axis) put(quantum);
                for (const FixtureVertex& vertex : frame) {
                    for (float position : {vertex.x, vertex.y, vertex.z}) put(uint8_t(position / quantum));
                    put(vertex.normal_index);
                    put(vertex.colour_index);
                }
            } else {
                for (const FixtureVertex& vertex : frame) {
                    put(vertex.x);
                    put(vertex.y);
                    put(vertex.z);
                    put(vertex.normal_index);
                    put(vertex.colour_index);
                }
            }
        }
        return out;
    }
};

inline std::vector<uint8_t> text_bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Points the error log at a private directory for the test's duration.
class ErrorLogSandbox {
public:
    // Saves TMPDIR, then points it at a new private directory, where the error log is read back as
    // ErrorLog.txt.
    ErrorLogSandbox()
    {
        const char* previous = std::getenv("TMPDIR");
        had_previous_ = previous != nullptr;
        if (had_previous_) previous_ = previous;
        directory_ = make_private_directory();
        setenv("TMPDIR", directory_.c_str(), 1);
    }
    ~ErrorLogSandbox()
    {
        // Puts back the old value, or removes the variable if there was none, so later tests log
        // where they did before.
        if (had_previous_)
            setenv("TMPDIR", previous_.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    std::string log() const { return read_file(directory_ + "ErrorLog.txt"); }
    const std::string& directory() const { return directory_; }

private:
    std::string directory_;
    std::string previous_;
    bool had_previous_ = false;
};
