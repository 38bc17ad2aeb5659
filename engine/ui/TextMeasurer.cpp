/*
 * Holds the process-wide measurer as a plain pointer that is never null, starting with the
 * headless one, and does not own it.
 */
#include "engine/ui/TextMeasurer.h"

#include "engine/ui/FixedAdvanceMeasurer.h"

namespace engine {

namespace {
const FixedAdvanceMeasurer g_headless;
const TextMeasurer* g_installed = &g_headless;
}  // namespace

const TextMeasurer& TextMeasurer::Current() {
    return *g_installed;
}

void TextMeasurer::Install(const TextMeasurer* measurer) {
    g_installed = measurer ? measurer : &g_headless;
}

}  // namespace engine
