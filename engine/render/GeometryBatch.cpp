/*
 * Hands the gathered quads to the sink as one draw call, and flushes them before the sink or clip
 * changes under them.
 */
#include "engine/render/GeometryBatch.h"

namespace engine {

void GeometryBatch::SetSink(QuadSink* sink) {
    Flush();
    sink_ = sink;
}

void GeometryBatch::Flush() {
    if (verts_.empty()) return;
    if (sink_) sink_->DrawQuads(*atlas_, page_, blend_, verts_.data(), verts_.size() / 4);
    ++drawCalls_;
    verts_.clear();
}

void GeometryBatch::SetClip(const PixelRect* clip) {
    Flush();
    if (sink_) sink_->SetClip(clip);
}

}  // namespace engine
