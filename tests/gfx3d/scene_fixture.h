// A scene on a device with a real OpenGL context, its log lines and files in a private directory.
#pragma once

#include "foundation/engine_state.h"
#include "foundation/error_commands.h"
#include "foundation/last_error.h"
#include "gfx2d/graphics_device.h"
#include "gfx3d/scene/scene.h"
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

class GlSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        directory = make_private_directory();
        setenv("TMPDIR", directory.c_str(), 1);
        engine.device = new GraphicsDevice;
        ASSERT_TRUE(engine.device->Create(nullptr, 160, 120, 0, 0, 0));
        engine.scene = new Scene(engine.device);
        clear_last_error();
    }

    void TearDown() override
    {
        delete engine.scene;
        engine.scene = nullptr;
        delete engine.device;
        engine.device = nullptr;
    }

    ObjectSlot& slot(int32_t id) { return engine.scene->objects[id]; }

    std::string directory;
};
