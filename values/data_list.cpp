#include "values/data_commands.h"

#include "foundation/last_error.h"
#include "foundation/number_text.h"
#include "foundation/number_text_commands.h"

namespace {

DataList* current_list = nullptr;

const DataItem& next_item()
{
    if (current_list == nullptr || current_list->items == nullptr || current_list->position < 0 ||
        current_list->position >= current_list->count) {
        end_with_error(error_out_of_data);
    }
    return current_list->items[current_list->position++];
}

}  // namespace

// Selects the list the reads take their items from and rewinds it to its first item.
void restore_data(DataList& list)
{
    current_list = &list;
    list.position = 0;
}

// Each read takes the next item. Reading with no list selected or past its last item sets error 20
// and ends the program.
StringValue read_data_text()
{
    const DataItem& item = next_item();
    return item.text != nullptr ? StringValue(item.text) : number_to_text(item.number);
}

double read_data_double()
{
    const DataItem& item = next_item();
    return item.text != nullptr ? text_to_double(item.text) : item.number;
}

int32_t read_data_integer()
{
    const DataItem& item = next_item();
    return item.text != nullptr ? text_to_integer(item.text) : truncate_to_int32(item.number);
}
