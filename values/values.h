// Values: string functions and the cipher, arrays, the data list, math commands, random numbers.
#pragma once

#include "values/arrays.h"
#include "values/data_list.h"
#include "values/math_commands.h"
#include "values/random.h"
#include "values/string_cipher.h"
#include "values/string_functions.h"
