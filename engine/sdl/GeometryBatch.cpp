/*
 * Draws the waiting quads through one of two back ends, then empties the vertex list while the
 * index list stays for later batches.
 */
#include "engine/sdl/GeometryBatch.h"

#include "engine/sdl/SoftwareRasterizer.h"

namespace engine {

void GeometryBatch::Flush() {
    if (verts_.empty()) return;
    size_t quads = verts_.size() / 4;
    if (raster_) {
        // An out-of-range page draws nothing, yet the batch is still counted and dropped.
        if (page_ < atlas_->pageCount())
            raster_->DrawQuads(atlas_->page(page_), blend_, verts_.data(), quads);
    } else {
        // Glyphs rasterised during this frame reach the texture before it is drawn from.
        atlas_->Upload();
        while (indices_.size() < quads * 6) {
            // With 6 indices present, b is 4 and the second quad adds 4 5 6 6 7 4.
            int b = static_cast<int>(indices_.size() / 6) * 4;
            indices_.insert(indices_.end(), {b, b + 1, b + 2, b + 2, b + 3, b});
        }
        SDL_RenderGeometry(renderer_, atlas_->Texture(page_, blend_), verts_.data(),
                           static_cast<int>(verts_.size()), indices_.data(), static_cast<int>(quads * 6));
    }
    ++drawCalls_;
    verts_.clear();
}

void GeometryBatch::SetClip(const SDL_Rect* clip) {
    // Quads already collected must be drawn under the old clip.
    Flush();
    if (raster_)
        raster_->SetClip(clip);
    else
        SDL_RenderSetClipRect(renderer_, clip);
}

}  // namespace engine
