/*
 * Registers the outline's colour, distance and alpha switch as named fields of the type.
 */
#include "engine/ui/Outline.h"

namespace engine {

void Outline::Describe(TypeBuilder<Outline>& t) {
    t.Field("effectColor", &Outline::effectColor)
        .Field("effectDistance", &Outline::effectDistance)
        .Field("useGraphicAlpha", &Outline::useGraphicAlpha);
}

}  // namespace engine
