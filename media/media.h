// Sound and input: keyboard, mouse and joysticks.
#pragma once

#include "media/input_devices.h"
