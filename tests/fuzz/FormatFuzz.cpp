// Number texts from any value and any pattern: a digit pattern formats or is refused with
// std::invalid_argument, fixed and grouped decimals format within their range, and a composite
// pattern formats or is refused with std::invalid_argument.
#include <cstring>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "engine/core/Format.h"

namespace fmtx = engine::fmtx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 10) return 0;
    double v;
    std::memcpy(&v, data, sizeof v);
    const int decimals = data[8] % (fmtx::kMaxDecimals + 1);
    const uint8_t mode = data[9];
    const std::string_view pattern = fuzz::AsText(data + 10, size - 10);

    fmtx::FormatGeneral(v);
    fmtx::FormatGeneral(static_cast<float>(v));
    fmtx::FormatFixed(v, decimals);
    fmtx::FormatGrouped(v, decimals);
    if (!std::isnan(v)) fmtx::RoundHalfEven(v, decimals % 16);
    fmtx::RoundToInt(static_cast<float>(v));
    try {
        if (mode & 1)
            fmtx::FormatCustom(static_cast<float>(v), pattern);
        else
            fmtx::FormatCustom(v, pattern);
    } catch (const std::invalid_argument&) {
    }
    try {
        fmtx::Composite(pattern, v, static_cast<float>(v), static_cast<int64_t>(mode) - 128, uint64_t{mode},
                        mode & 2, "text");
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
