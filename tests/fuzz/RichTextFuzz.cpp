// Rich text from any bytes: the runs lie inside the text, in order and without overlap, and
// have a usable size.
#include <cmath>
#include <vector>

#include "FuzzSupport.h"
#include "engine/text/RichText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    std::vector<engine::TextRun> runs;
    engine::ParseRichText(text, engine::RichTextBase{}, runs);
    uint64_t end = 0;
    for (const engine::TextRun& r : runs) {
        if (r.length == 0 || r.begin < end || uint64_t(r.begin) + r.length > text.size()) __builtin_trap();
        if (!std::isfinite(r.size) || r.size < 0) __builtin_trap();
        end = uint64_t(r.begin) + r.length;
    }
    return 0;
}
