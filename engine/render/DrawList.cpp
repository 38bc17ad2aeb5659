/*
 * Keeps one process-wide list of draw-list sources, each tied to a world by address, and runs
 * those of a given world in registration order.
 */
#include "engine/render/DrawList.h"

#include <algorithm>

namespace engine {

namespace {
struct SourceEntry {
    DrawListSourceId id;
    World* world;
    DrawListSource fn;
};
std::vector<SourceEntry>& Sources() {
    static std::vector<SourceEntry> sources;
    return sources;
}
DrawListSourceId g_nextSourceId = 1;
}  // namespace

DrawListSourceId AddDrawListSource(World& world, DrawListSource source) {
    DrawListSourceId id = g_nextSourceId++;
    Sources().push_back({id, &world, std::move(source)});
    return id;
}

void RemoveDrawListSource(DrawListSourceId id) {
    std::erase_if(Sources(), [id](const SourceEntry& e) { return e.id == id; });
}

void CollectDrawLists(World& world, DrawList& out) {
    // Index loop: a source may register or remove sources while it runs.
    auto& sources = Sources();
    for (size_t i = 0; i < sources.size(); ++i) {
        if (sources[i].world != &world) continue;
        // Copied before the call: a source that registers or removes sources can move or destroy
        // the stored entry while its function is still running.
        DrawListSource fn = sources[i].fn;
        fn(world, out);
    }
}

}  // namespace engine
