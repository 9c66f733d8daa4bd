// Everything a program on the engine can call.
#pragma once

#include "core/core.h"
#include "values/values.h"
