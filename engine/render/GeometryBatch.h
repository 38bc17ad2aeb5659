#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/DrawVertex.h"
#include "engine/render/TextureAtlas.h"

namespace engine {

// Where batches go: a window backend's geometry call, or the software rasterizer.
class QuadSink {
public:
    virtual ~QuadSink() = default;
    // Quads of 4 vertices each (top-left, top-right, bottom-right, bottom-left of the image),
    // all textured from one page of one atlas.
    virtual void DrawQuads(TextureAtlas& atlas, uint16_t page, BlendKind blend, const DrawVertex* v,
                           size_t quadCount) = 0;
    // Limits drawing to a logical rectangle; null lifts the limit.
    virtual void SetClip(const PixelRect* clip) = 0;
    // Whether outlined glyphs may come as one two-tone quad (see TextureAtlas::Page::twoTone)
    // rather than an outline quad under a face quad.
    virtual bool drawsTwoTone() const { return false; }
};

// Collects quads that share an atlas page and a blend mode and hands them to the sink as one
// draw. A change of page, blend or clip ends the batch.
class GeometryBatch {
public:
    explicit GeometryBatch(QuadSink* sink = nullptr) : sink_(sink) {}

    // Ends the current batch first. Without a sink, batches are counted and dropped.
    void SetSink(QuadSink* sink);
    QuadSink* sink() const { return sink_; }
    bool drawsTwoTone() const { return sink_ && sink_->drawsTwoTone(); }

    // Four vertices: top-left, top-right, bottom-right, bottom-left of the image.
    void Quad(TextureAtlas& atlas, uint16_t page, BlendKind blend, const DrawVertex* v) {
        if (page != page_ || blend != blend_ || &atlas != atlas_ || verts_.empty()) {
            if (!verts_.empty()) Flush();
            atlas_ = &atlas;
            page_ = page;
            blend_ = blend;
        }
        verts_.insert(verts_.end(), v, v + 4);
    }
    // Logical rectangle, or null for none. Ends the current batch.
    void SetClip(const PixelRect* clip);
    void Flush();

    int drawCalls() const { return drawCalls_; }
    void ResetStats() { drawCalls_ = 0; }

private:
    QuadSink* sink_;
    TextureAtlas* atlas_ = nullptr;
    std::vector<DrawVertex> verts_;
    uint16_t page_ = 0;
    BlendKind blend_ = BlendKind::Alpha;
    int drawCalls_ = 0;
};

}  // namespace engine
