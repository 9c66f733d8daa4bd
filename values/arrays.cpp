#include "values/arrays.h"

#include "core/lifecycle.h"
#include "values/last_error.h"

void array_out_of_bounds()
{
    set_last_error(error_out_of_bounds);
    end_program();
}

void array_out_of_memory()
{
    set_last_error(error_out_of_memory);
    end_program();
}

void array_append_not_flat()
{
    set_last_error(error_append_dimension);
    end_program();
}
