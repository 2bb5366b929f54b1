// The block of items embedded in the program, read one text at a time.
#include "platform/platform_state.h"

void data_attach(std::string_view block) { platform().data = ItemReader(std::string(block)); }

void data_rewind() { platform().data.rewind(); }

std::string data_read_text() {
    auto& data = platform().data;
    if (data.at_end()) {
        report_failure("data_read_text", "out of data");
        return "";
    }
    ItemReader::Text item = data.read_text();
    if (item.too_long) {
        report_failure("data_read_text",
                       "an item is longer than " + std::to_string(ItemReader::kMaxText) + " bytes");
        return "";
    }
    return item.value;
}
