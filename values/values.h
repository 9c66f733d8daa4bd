// Values: text, numbers as text, arrays, random numbers, the last error.
#pragma once

#include "values/arrays.h"
#include "values/data_list.h"
#include "values/last_error.h"
#include "values/math_commands.h"
#include "values/number_text.h"
#include "values/random.h"
#include "values/string_cipher.h"
#include "values/string_functions.h"
#include "values/string_value.h"
