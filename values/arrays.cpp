/*
 * Each helper ends the program through end_with_error with its matching array error code.
 */
#include "values/arrays.h"

#include "foundation/last_error.h"

void array_out_of_bounds()
{
    end_with_error(error_out_of_bounds);
}

void array_out_of_memory()
{
    end_with_error(error_out_of_memory);
}

void array_append_not_flat()
{
    end_with_error(error_append_dimension);
}
