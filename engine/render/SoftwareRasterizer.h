#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/render/DrawVertex.h"
#include "engine/render/GeometryBatch.h"
#include "engine/render/TextureAtlas.h"

namespace engine {

// Draws textured quads into a memory frame. Generic software renderers turn tinted or scaled
// quads into per-pixel blits that cost several times the frame budget for a screen of sprites;
// this fills spans of quads directly, in the logical space mapped to the frame.
// Quads are recorded during the frame, each filed under the strips of rows it reaches, and drawn
// at Finish by a few threads taking strips in turn, each drawing its strip's quads in order, so
// the result equals drawing in one thread however the strips fall to the threads.
class SoftwareRasterizer : public QuadSink {
public:
    SoftwareRasterizer();
    ~SoftwareRasterizer() override;
    SoftwareRasterizer(const SoftwareRasterizer&) = delete;
    SoftwareRasterizer& operator=(const SoftwareRasterizer&) = delete;

    // The frame is w x h pixels; a logical point p lands at p * scale + offset. It is drawn into
    // `target` (rows pitchPixels apart) when given, else into memory of its own. Clearing happens
    // in Finish, by the threads.
    void Begin(int w, int h, float scale, float offsetX, float offsetY, uint32_t clearArgb,
               uint32_t* target = nullptr, int pitchPixels = 0);
    // Quads are 4 vertices each, in the order top-left, top-right, bottom-right, bottom-left of
    // the image (two triangles 0-1-2 and 2-3-0), one colour per quad (that of the first vertex).
    void DrawQuads(const TextureAtlas::Page& page, BlendKind blend, const DrawVertex* v, size_t quadCount);
    // As a batch sink: pages the atlas does not have draw nothing.
    void DrawQuads(TextureAtlas& atlas, uint16_t page, BlendKind blend, const DrawVertex* v,
                   size_t quadCount) override;
    // Limits drawing to a logical rectangle; null lifts the limit.
    void SetClip(const PixelRect* logical) override;
    bool drawsTwoTone() const override { return true; }
    // Draws everything recorded since Begin. With the overlap on it only hands the frame to the
    // worker threads and returns: the caller records the next frame while they draw, and Wait
    // completes the frame (pixels() and the target hold it only after that).
    void Finish();
    // Completes the frame handed over by an overlapped Finish, drawing alongside the workers;
    // nothing when none is in progress. Memory the frame reads (atlas pages, the target) must
    // not change before this.
    void Wait();
    bool drawing() const { return inFlight_; }
    // Whether Finish returns before the frame is drawn; off by default.
    void SetOverlap(bool on);
    bool overlap() const { return overlap_; }
    // Threads drawing at Finish (1 draws on the caller only). With the overlap the caller joins
    // only once it calls Wait.
    void SetThreads(int n);
    int threads() const { return static_cast<int>(workers_.size()) + 1; }
    // Turned quads through the general per-row span routine instead of their own walk (the same
    // pixels, slower), to check one against the other.
    void SetReferenceTurnedPath(bool on) {
        Wait();
        referenceTurned_ = on;
    }
    // Pixels blended at a time: 1 (builds for any processor), 4 (SSE2, every x86-64) or 8 (AVX2,
    // where the processor has it). The pixels are the same; the default is the widest this
    // build and processor run, and a wider choice than that is narrowed to it.
    void SetLanes(int n);
    int lanes() const { return lanes_; }

    const uint32_t* pixels() const { return out_; }
    int pitch() const { return pitch_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    struct Box {
        int x0, y0, x1, y1;
    };
    struct Command {
        const TextureAtlas::Page* page;  // null: a clip change to `clip`
        BlendKind blend;
        uint32_t first, count;  // quads in verts_
        Box clip;
    };
    // Threads take strips of rows in turn until none is left; each strip draws its quads in order.
    void DrawStrips();
    void DrawStrip(int y0, int y1, const std::vector<uint32_t>& quads);
    void Quad(const TextureAtlas::Page& page, BlendKind blend, const DrawVertex* v, const Box& clip) const;
    void AxisAligned(const TextureAtlas::Page& page, BlendKind blend, const DrawVertex* v,
                     const Box& clip) const;
    void Parallelogram(const TextureAtlas::Page& page, BlendKind blend, const DrawVertex* v,
                       const Box& clip) const;
    void Triangle(const TextureAtlas::Page& page, BlendKind blend, const DrawVertex& a, const DrawVertex& b,
                  const DrawVertex& c, bool ownDiagonal, const Box& clip) const;
    void WorkerLoop(uint64_t seen);
    // Takes the recorded frame over as the one drawn, leaving the recording empty.
    void Adopt();

    // The frame being recorded; at Finish it becomes the frame drawn (the members below), so
    // that one frame can be drawn while the next is recorded.
    struct RowSpan {
        int y0, y1;
    };
    struct Recording {
        int width = 0, height = 0;
        float scale = 1, offX = 0, offY = 0;
        uint32_t clear = 0;
        uint32_t* target = nullptr;
        int pitch = 0;
        Box clip{0, 0, 0, 0};
        std::vector<DrawVertex> verts;
        std::vector<RowSpan> rows;
        std::vector<uint32_t> quadCommand;
        std::vector<Command> commands;
        std::vector<std::vector<uint32_t>> strips;
    };
    Recording rec_;

    std::vector<uint32_t> own_[2];  // frames without a target, in turn
    int nextOwn_ = 0;
    uint32_t* out_ = nullptr;
    int pitch_ = 0;
    uint32_t clear_ = 0;
    int width_ = 0, height_ = 0;
    float scale_ = 1, offX_ = 0, offY_ = 0;
    std::vector<DrawVertex> verts_;
    std::vector<RowSpan> rows_;          // per quad
    std::vector<uint32_t> quadCommand_;  // per quad: its command
    // Small enough that threads share a frame evenly even when one of them is held up.
    static constexpr int kStripRows = 64;
    std::vector<std::vector<uint32_t>> strips_;  // per strip: the quads reaching it, in order
    std::vector<uint32_t> order_;                // strips, most quads first
    std::atomic<size_t> nextStrip_{0};
    std::vector<Command> commands_;

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    uint64_t generation_ = 0;
    int pending_ = 0;
    bool stop_ = false;
    bool referenceTurned_ = false;
    bool overlap_ = false;
    bool inFlight_ = false;  // a frame handed to the workers that Wait has not completed
    int lanes_ = 1;
};

}  // namespace engine
