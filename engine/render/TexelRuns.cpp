#include "engine/render/TexelRuns.h"

#include <algorithm>

namespace engine::texel_runs {

namespace {

Kind Classify(uint32_t texel, bool twoTone) {
    uint32_t a = texel >> 24;
    if (a == 0) return kClear;
    if (a != 255) return kMixed;
    if (!twoTone) return kSolid;
    uint32_t f = (texel >> 16) & 0xFF;
    return f == 255 ? kSolid : f == 0 ? kOutline : kMixed;
}

// One row's runs over texels first .. first + n - 1.
void MarkRow(const uint32_t* texels, uint8_t* runs, int first, int n, bool twoTone) {
    // From the far end back: the uniform stretch ahead of each texel, then the codes.
    int same = 0, mixedAhead = 0;
    Kind aheadKind = kMixed;
    for (int k = n - 1; k >= 0; --k) {
        int x = first + k;
        Kind kind = Classify(texels[x], twoTone);
        same = (k < n - 1 && kind == aheadKind) ? same + 1 : 1;
        aheadKind = kind;
        if (kind != kMixed && same >= kMinUniform) {
            runs[x] = static_cast<uint8_t>((kind << 6) | std::min(same, kMaxLength));
            mixedAhead = 0;
        } else {
            mixedAhead = std::min(mixedAhead + 1, kMaxLength);
            runs[x] = static_cast<uint8_t>(mixedAhead);
        }
    }
}

}  // namespace

void Mark(TextureAtlas::Page& page, int x, int y, int w, int h) {
    const size_t size = static_cast<size_t>(page.width) * page.height;
    // Texels never written are clear: runs of one.
    if (page.runsRight.size() != size) page.runsRight.assign(size, static_cast<uint8_t>((kClear << 6) | 1));
    x = std::max(x, 0);
    y = std::max(y, 0);
    w = std::min(w, page.width - x);
    h = std::min(h, page.height - y);
    for (int row = y; row < y + h; ++row) {
        const size_t base = static_cast<size_t>(row) * page.width;
        MarkRow(&page.pixels[base], &page.runsRight[base], x, w, page.twoTone);
    }
}

}  // namespace engine::texel_runs
