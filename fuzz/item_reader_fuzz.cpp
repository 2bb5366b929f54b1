// Fuzz target for the item readers of sequential files and of the data block:
// any bytes, read as any mix of numbers and texts, must end without a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/item_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the order of number and text reads; the rest is the file.
    const uint8_t pattern = data[0];
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    ItemReader reader(bytes);
    size_t reads = 0;
    while (!reader.at_end()) {
        // Every read takes at least one byte, so this loop ends.
        if (++reads > bytes.size()) std::abort();
        if ((pattern >> (reads % 8)) & 1) {
            ItemReader::Number n = reader.read_number();
            if (n.overflow && n.value != 0) std::abort();
        } else {
            std::string text = reader.read_text();
            if (text.size() > bytes.size()) std::abort();
        }
    }

    size_t length = 0;
    scan_number(bytes, length);
    if (length > bytes.size()) std::abort();
    return 0;
}
