/*
 * Turns one world and its interface draw lists into quads for a single batch. The scene part
 * gathers sprites, particle systems and texts into one list, sorts it by an integer key and emits
 * each item through a shared world-to-screen matrix, then adds excess light and point lights on
 * top. The interface part follows and needs no camera. The emit steps share member state, above
 * all the current light colour, the queued halos and the recorded bright quads, so their order
 * matters.
 */
#include "engine/render/FrameBuilder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/Camera.h"
#include "engine/render/Light2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

constexpr Color kGold{1.f, 0.84f, 0.25f, 1.f};

uint8_t Channel(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}
Rgba8 ToRgba8(Color c) {
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

// Layer, then order, then creation: one integer so the frame's sort is a plain integer sort.
uint64_t SortKey(const SortingLayers& layers, std::string_view layer, int order, uint64_t creation) {
    // Bits 60 to 63 hold the layer index, 40 to 59 the order and 0 to 39 the creation number, so a
    // higher layer outweighs any order. DrawWorld reads the layer back with key >> 60.
    auto l = static_cast<uint64_t>(layers.IndexOf(layer)) & 0xF;
    // The bias of 524288 makes negative orders sort first as unsigned numbers: -1 becomes 524287
    // and 0 becomes 524288. Orders outside -524288..524287 are clamped, so they tie instead of
    // spilling into the layer bits.
    auto o = static_cast<uint64_t>(std::clamp(order, -(1 << 19), (1 << 19) - 1) + (1 << 19)) & 0xFFFFF;
    return (l << 60) | (o << 40) | (creation & 0xFFFFFFFFFFull);
}

}  // namespace

FrameBuilder::FrameBuilder(SpriteAtlas& sprites, GeometryBatch& batch, TextQuads* text, int logicalWidth,
                           int logicalHeight)
    : sprites_(sprites), batch_(batch), text_(text), logicalW_(logicalWidth), logicalH_(logicalHeight) {}

void FrameBuilder::SetLogicalSize(int w, int h) {
    logicalW_ = std::max(1, w);
    logicalH_ = std::max(1, h);
}

// The light can only darken the background: 0.5 halves it, while 1.5 leaves it at full strength,
// because the excess is added to drawn quads alone. A world without a camera clears to black.
Color FrameBuilder::ClearColor(World& world) {
    Camera* camera = Camera::MainOf(world);
    float light = Light2D::GlobalIntensity(world);
    Color tint = Light2D::GlobalColor(world);
    Color bg = camera ? camera->backgroundColor * RenderSettings::SkyTint(world) : Color{0, 0, 0, 1};
    float dark = std::min(light, 1.f);
    return {bg.r * dark * tint.r, bg.g * dark * tint.g, bg.b * dark * tint.b, 1};
}

// Without a camera the scene is skipped but the interface still appears. ui_ has to be cleared
// here because CollectDrawLists appends to it.
void FrameBuilder::Build(World& world, const SortingLayers& layers) {
    stats_ = {};
    lightColor_ = Light2D::GlobalColor(world);
    if (Camera* camera = Camera::MainOf(world)) DrawWorld(world, camera, layers);
    ui_.Clear();
    CollectDrawLists(world, ui_);
    DrawUi(ui_);
}

// Returns whether the quad was kept, which callers use for counting and halos. The test uses the
// corners' bounding box, so a rotated quad just outside a screen corner may still pass.
bool FrameBuilder::EmitQuad(uint16_t page, BlendKind blend, const DrawVertex* v) {
    // Off-screen quads cost nothing further.
    float x0 = std::min({v[0].position.x, v[1].position.x, v[2].position.x, v[3].position.x});
    float x1 = std::max({v[0].position.x, v[1].position.x, v[2].position.x, v[3].position.x});
    float y0 = std::min({v[0].position.y, v[1].position.y, v[2].position.y, v[3].position.y});
    float y1 = std::max({v[0].position.y, v[1].position.y, v[2].position.y, v[3].position.y});
    if (x1 < 0 || y1 < 0 || x0 > logicalW_ || y0 > logicalH_) return false;
    batch_.Quad(sprites_.atlas(), page, blend, v);
    // One page goes in per four vertices, so page q belongs to vertices 4q to 4q + 3 when
    // DrawWorld replays them.
    if (brighten_ && blend == BlendKind::Alpha) {
        brightQuads_.insert(brightQuads_.end(), v, v + 4);
        brightPages_.push_back(page);
    }
    return true;
}

// ---- world -----------------------------------------------------------------------------------------

void FrameBuilder::DrawWorld(World& world, Camera* camera, const SortingLayers& layers) {
    // Written before pixelsPerUnit() is read, so the scale is worked out for this builder's
    // logical size and not for an earlier one.
    camera->pixelWidth = logicalW_;
    camera->pixelHeight = logicalH_;
    float ppu = camera->pixelsPerUnit();
    Vec3 cam = camera->transform().position();
    float angle = camera->transform().eulerAngles().z * kDeg2Rad;
    float cs = std::cos(angle), sn = std::sin(angle);
    // World to logical screen with y down: rotate by -angle, scale, flip y, centre.
    Affine m{cs * ppu, sn * ppu, sn * ppu, -cs * ppu, 0, 0};
    // The offsets put the camera's position at the screen centre. At 1920 x 1080, 108 pixels per
    // unit, no rotation and a camera at (2, 1), tx is 960 - 216 = 744 and ty is 540 + 108 = 648;
    // the point (3, 2) then lands on (1068, 432).
    m.tx = logicalW_ * 0.5f - (m.a * cam.x + m.b * cam.y);
    m.ty = logicalH_ * 0.5f - (m.c * cam.x + m.d * cam.y);

    // Light is split in two: up to 1 it scales the colours as they are drawn, and the part above 1
    // goes into a second pass. A light of 0.6 gives dark 0.6 and no pass; 1.5 gives dark 1 and
    // brightenAmount_ 0.5.
    float light = Light2D::GlobalIntensity(world);
    brighten_ = light > 1.001f;
    brightenAmount_ = light - 1.f;
    brightQuads_.clear();
    brightPages_.clear();
    float dark = std::min(light, 1.f);

    spriteList_.clear();
    particleList_.clear();
    textList_.clear();
    items_.clear();
    world.ForEachOfType(SpriteRenderer::StaticType(), false, [&](Component* c) {
        auto* sr = static_cast<SpriteRenderer*>(c);
        if (!sr->sprite) return;
        items_.push_back({SortKey(layers, sr->sortingLayerName, sr->sortingOrder, sr->creationOrder()),
                          static_cast<uint32_t>(spriteList_.size()), 0});
        spriteList_.push_back(sr);
    });
    world.ForEachOfType(ParticleSystem::StaticType(), false, [&](Component* c) {
        auto* ps = static_cast<ParticleSystem*>(c);
        if (ps->particles().empty()) return;
        items_.push_back({SortKey(layers, ps->sortingLayerName, ps->sortingOrder, ps->creationOrder()),
                          static_cast<uint32_t>(particleList_.size()), 1});
        particleList_.push_back(ps);
    });
    world.ForEachOfType(WorldText::StaticType(), false, [&](Component* c) {
        auto* wt = static_cast<WorldText*>(c);
        if (wt->text.empty()) return;
        items_.push_back({SortKey(layers, wt->sortingLayerName, wt->sortingOrder, wt->creationOrder()),
                          static_cast<uint32_t>(textList_.size()), 2});
        textList_.push_back(wt);
    });
    // std::sort may reorder equal elements, so kind and index settle equal keys; that pair is
    // unique, and no two items compare equal.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        return a.key != b.key ? a.key < b.key : a.kind != b.kind ? a.kind < b.kind : a.index < b.index;
    });

    halos_.clear();
    // The backdrop layer is lit through the sky as well.
    const Color worldLight = lightColor_;
    const Color backdropLight = worldLight * RenderSettings::SkyTint(world);
    const auto backdrop = static_cast<uint64_t>(layers.IndexOf("Background")) & 0xF;
    uint64_t layer = items_.empty() ? 0 : items_.front().key >> 60;
    for (const Item& it : items_) {
        // The Emit functions read lightColor_, so it is set before each item and put back to the
        // world's value after the loop.
        lightColor_ = (it.key >> 60) == backdrop ? backdropLight : worldLight;
        // Halos collected for a layer go out when the first item of the next one arrives, so they
        // lie over their own whole layer but under later ones. The flush after the loop serves the
        // last layer.
        if ((it.key >> 60) != layer) {
            FlushHalos();
            layer = it.key >> 60;
        }
        switch (it.kind) {
            case 0:
                EmitSprite(*spriteList_[it.index], m, dark);
                break;
            case 1:
                EmitParticles(*particleList_[it.index], m, dark);
                break;
            default:
                EmitWorldText(*textList_[it.index], m, ppu, dark);
                break;
        }
    }
    FlushHalos();
    lightColor_ = worldLight;

    if (brighten_ && !brightQuads_.empty()) {
        // Above 1 the light adds the drawn colours again, scaled by the excess.
        float k = std::min(brightenAmount_, 1.f);
        for (size_t q = 0; q < brightPages_.size(); ++q) {
            DrawVertex* v = &brightQuads_[q * 4];
            // The first corner's colour stands for all four, since the recorded quads have one
            // colour each. Alpha carries the strength: with light 1.5, k is 0.5 and alpha 255
            // becomes 127. Light above 2 adds no more, as k stops at 1.
            Rgba8 c = v[0].color;
            Rgba8 scaled{c.r, c.g, c.b, static_cast<uint8_t>(c.a * k)};
            for (int i = 0; i < 4; ++i) v[i].color = scaled;
            batch_.Quad(sprites_.atlas(), brightPages_[q], BlendKind::Additive, v);
        }
    }
    brighten_ = false;
    DrawPointLights(world, m);
}

void FrameBuilder::EmitSprite(const SpriteRenderer& sr, const Affine& m, float light) {
    const Sprite& sprite = *sr.sprite;
    const SpriteUv* uv = sprites_.Find(sprite);
    if (!uv) return;
    const Transform& tr = sr.transform();
    Vec3 pos = tr.position();
    Vec3 scale = tr.lossyScale();
    float rot = tr.eulerAngles().z * kDeg2Rad;
    Vec2 size = sprite.worldSize();
    float w = size.x * scale.x, h = size.y * scale.y;
    // The sides are measured from the pivot: with pivot.x 0.5 and w 2 they are -1 and 1. A
    // negative scale makes w or h negative, which swaps the sides and so mirrors the image about
    // the pivot.
    float lx0 = -sprite.pivot.x * w, lx1 = lx0 + w;
    float ly0 = -sprite.pivot.y * h, ly1 = ly0 + h;
    float c = std::cos(rot), s = std::sin(rot);
    // Corners in the world: top-left, top-right, bottom-right, bottom-left of the image.
    float cx[4] = {lx0, lx1, lx1, lx0};
    float cy[4] = {ly1, ly1, ly0, ly0};
    float u0 = uv->u0, u1 = uv->u1, v0 = uv->v0, v1 = uv->v1;
    // Flipping swaps texture coordinates only, so the sprite's rectangle stays where it is even
    // when the pivot is off centre, unlike a negative scale.
    if (sr.flipX) std::swap(u0, u1);
    if (sr.flipY) std::swap(v0, v1);
    float us[4] = {u0, u1, u1, u0};
    float vs[4] = {v0, v0, v1, v1};

    const Material* mat = sr.currentMaterial();
    Color col = sr.color;
    if (mat) col = col * mat->color;
    bool gold = mat && mat->kind == MaterialKind::GoldGlow;
    if (gold) col = Color::Lerp(col, {kGold.r, kGold.g, kGold.b, col.a}, 0.35f);
    col = {col.r * light * lightColor_.r, col.g * light * lightColor_.g, col.b * light * lightColor_.b,
           col.a};
    Rgba8 sc = ToRgba8(col);
    if (sc.a == 0) return;

    DrawVertex v[4];
    for (int i = 0; i < 4; ++i) {
        float wx = pos.x + cx[i] * c - cy[i] * s, wy = pos.y + cx[i] * s + cy[i] * c;
        v[i].position = {m.a * wx + m.b * wy + m.tx, m.c * wx + m.d * wy + m.ty};
        v[i].color = sc;
        v[i].uv = {us[i], vs[i]};
    }
    if (!EmitQuad(uv->page, BlendKind::Alpha, v)) return;
    ++stats_.sprites;
    if (gold) {
        // A soft gold halo half again as large as the sprite, added over it after the layer.
        const SpriteUv& dot = sprites_.SoftDot();
        float hw = std::max(w, h) * 0.8f;
        float mx = pos.x + (lx0 + lx1) * 0.5f * c - (ly0 + ly1) * 0.5f * s;
        float my = pos.y + (lx0 + lx1) * 0.5f * s + (ly0 + ly1) * 0.5f * c;
        Rgba8 hc = ToRgba8({kGold.r * light, kGold.g * light, kGold.b * light, 0.55f * col.a});
        float sx = std::fabs(m.a) + std::fabs(m.b);
        float px = m.a * mx + m.b * my + m.tx, py = m.c * mx + m.d * my + m.ty, r = hw * sx;
        halos_.push_back({{px - r, py - r}, hc, {dot.u0, dot.v0}});
        halos_.push_back({{px + r, py - r}, hc, {dot.u1, dot.v0}});
        halos_.push_back({{px + r, py + r}, hc, {dot.u1, dot.v1}});
        halos_.push_back({{px - r, py + r}, hc, {dot.u0, dot.v1}});
    }
}

void FrameBuilder::FlushHalos() {
    if (halos_.empty()) return;
    uint16_t page = sprites_.SoftDot().page;
    for (size_t i = 0; i + 3 < halos_.size(); i += 4) EmitQuad(page, BlendKind::Additive, &halos_[i]);
    halos_.clear();
}

void FrameBuilder::EmitParticles(const ParticleSystem& ps, const Affine& m, float light) {
    const SpriteUv* uv = ps.sprite ? sprites_.Find(*ps.sprite) : nullptr;
    if (!uv) uv = &sprites_.SoftDot();
    bool additive = ps.material && ps.material->kind == MaterialKind::GoldGlow;
    Color tint = ps.material ? ps.material->color : Color{1, 1, 1, 1};
    // The first matrix row has length ppu at any camera angle. A particle of size 0.5 at 108
    // pixels per unit gets r = 27, an upright square 54 pixels wide.
    float sx = std::sqrt(m.a * m.a + m.b * m.b);
    for (const Particle& p : ps.particles()) {
        Color col = p.color * tint;
        col = {col.r * light * lightColor_.r, col.g * light * lightColor_.g, col.b * light * lightColor_.b,
               col.a};
        Rgba8 sc = ToRgba8(col);
        if (sc.a == 0) continue;
        float px = m.a * p.position.x + m.b * p.position.y + m.tx;
        float py = m.c * p.position.x + m.d * p.position.y + m.ty;
        float r = p.size * 0.5f * sx;
        DrawVertex v[4] = {{{px - r, py - r}, sc, {uv->u0, uv->v0}},
                           {{px + r, py - r}, sc, {uv->u1, uv->v0}},
                           {{px + r, py + r}, sc, {uv->u1, uv->v1}},
                           {{px - r, py + r}, sc, {uv->u0, uv->v1}}};
        if (EmitQuad(uv->page, additive ? BlendKind::Additive : BlendKind::Alpha, v)) ++stats_.particles;
    }
}

void FrameBuilder::EmitWorldText(const WorldText& wt, const Affine& m, float ppu, float light) {
    Vec3 pos = wt.transform().position();
    float px = m.a * pos.x + m.b * pos.y + m.tx;
    float py = m.c * pos.x + m.d * pos.y + m.ty;
    // Only the anchor is tested, not the text's extent, so one screen of margin is left on each
    // side: at width 1920 an anchor from -1920 to 3840 is kept.
    if (px < -logicalW_ || px > 2.f * logicalW_ || py < -logicalH_ || py > 2.f * logicalH_) return;
    Vec3 scale = wt.transform().lossyScale();
    TextStyle style = wt.StyleAt(ppu * std::fabs(scale.y));
    style.color = {style.color.r * light * lightColor_.r, style.color.g * light * lightColor_.g,
                   style.color.b * light * lightColor_.b, style.color.a};
    // The anchor is a point: the alignment places the text around it.
    if (text_) text_->Draw(batch_, wt.text, style, {px, py, 0, 0}, false, 1.f);
    ++stats_.worldTexts;
}

void FrameBuilder::DrawPointLights(World& world, const Affine& m) {
    float sx = std::sqrt(m.a * m.a + m.b * m.b);
    // glowColors_ runs parallel to glows_, and the drawing loop pairs them by index, so
    // LightSaturation::Apply must keep the number and order of the glows.
    glows_.clear();
    glowColors_.clear();
    world.ForEachOfType(Light2D::StaticType(), false, [&](Component* comp) {
        auto* l = static_cast<Light2D*>(comp);
        if (l->kind != LightKind::Point || l->intensity <= 0 || l->pointLightOuterRadius <= 0) return;
        Vec3 p = l->transform().position();
        float cx = m.a * p.x + m.b * p.y + m.tx, cy = m.c * p.x + m.d * p.y + m.ty;
        // The dot's falloff reaches zero at its rim: the outer radius. A second, smaller dot
        // keeps the centre bright out to the inner radius.
        auto glow = [&](float radius, float strength) {
            // Intensity scales alpha, capped at 1: an intensity of 1 gives 0.8 for the outer dot
            // and 0.4 for the inner, and 2 gives 1 (from 1.6) and 0.8.
            glows_.push_back({cx, cy, radius * sx, std::min(1.f, l->intensity * strength)});
            glowColors_.push_back(l->color);
        };
        glow(l->pointLightOuterRadius, 0.8f);
        // Inner radius 1 with outer 5 gives a second dot of radius 1.6; inner 4 would give 6.4 and
        // is held at 5.
        if (l->pointLightInnerRadius > 0)
            glow(std::min(l->pointLightInnerRadius * 1.6f, l->pointLightOuterRadius), 0.4f);
    });
    if (glows_.empty()) return;
    saturation_.Apply(glows_, logicalW_, logicalH_);
    const SpriteUv& dot = sprites_.SoftDot();
    for (size_t i = 0; i < glows_.size(); ++i) {
        const LightSaturation::Glow& g = glows_[i];
        Rgba8 c = ToRgba8({glowColors_[i].r, glowColors_[i].g, glowColors_[i].b, g.alpha});
        DrawVertex v[4] = {{{g.cx - g.radius, g.cy - g.radius}, c, {dot.u0, dot.v0}},
                           {{g.cx + g.radius, g.cy - g.radius}, c, {dot.u1, dot.v0}},
                           {{g.cx + g.radius, g.cy + g.radius}, c, {dot.u1, dot.v1}},
                           {{g.cx - g.radius, g.cy + g.radius}, c, {dot.u0, dot.v1}}};
        EmitQuad(dot.page, BlendKind::Additive, v);
    }
}

// ---- user interface --------------------------------------------------------------------------------

void FrameBuilder::UiQuad(const DrawQuad& q) {
    const SpriteUv* uv = q.sprite ? sprites_.Find(*q.sprite) : nullptr;
    uint16_t page = uv ? uv->page : 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    if (uv) {
        u0 = uv->u0;
        v0 = uv->v0;
        u1 = uv->u1;
        v1 = uv->v1;
    } else if (sprites_.atlas().pageCount() > 0) {
        // With both ends at the page's white texel, every corner samples the same spot and the
        // quad shows its plain colour.
        u0 = u1 = sprites_.atlas().page(0).whiteU;
        v0 = v1 = sprites_.atlas().page(0).whiteV;
    }
    // Without this, a sprite missing from the atlas would appear as a flat coloured rectangle.
    if (q.sprite && !uv) return;
    float fill = std::clamp(q.fillAmount, 0.f, 1.f);
    if (fill <= 0) return;
    Rgba8 col = ToRgba8(q.color);
    if (col.a == 0) return;

    // Local frame: rect in bottom-left logical space; points are turned into y-down at the end.
    const Rect& r = q.rect;
    float pivX = r.x + q.pivot.x * r.width, pivY = r.y + q.pivot.y * r.height;
    float ang = q.rotation * kDeg2Rad, c = std::cos(ang), s = std::sin(ang);
    auto toScreen = [&](float x, float y) {
        float dx = x - pivX, dy = y - pivY;
        float rx = pivX + dx * c - dy * s, ry = pivY + dx * s + dy * c;
        return Vec2{rx, logicalH_ - ry};
    };
    // Texture coordinates at a point of the rect (fractions fx, fy from bottom-left).
    auto uvAt = [&](float fx, float fy) { return Vec2{u0 + (u1 - u0) * fx, v1 + (v0 - v1) * fy}; };
    // Positions and texture coordinates come from the same fractions, so a partial fill crops the
    // image instead of squeezing it.
    auto quadFrom = [&](float fx0, float fy0, float fx1, float fy1) {
        // Image top-left, top-right, bottom-right, bottom-left.
        float fx[4] = {fx0, fx1, fx1, fx0};
        float fy[4] = {fy1, fy1, fy0, fy0};
        DrawVertex v[4];
        for (int i = 0; i < 4; ++i) {
            v[i].position = toScreen(r.x + fx[i] * r.width, r.y + fy[i] * r.height);
            v[i].color = col;
            v[i].uv = uvAt(fx[i], fy[i]);
        }
        batch_.Quad(sprites_.atlas(), page, BlendKind::Alpha, v);
    };
    // A full dial takes this path as well, as one quad. For bars, origins other than 1 act like 0:
    // a vertical fill of 0.25 covers fy 0 to 0.25, or 0.75 to 1 with origin 1.
    if (fill >= 1 || q.fillMethod == FillMethod::Horizontal || q.fillMethod == FillMethod::Vertical) {
        if (fill >= 1)
            quadFrom(0, 0, 1, 1);
        else if (q.fillMethod == FillMethod::Horizontal)
            q.fillOrigin == 1 ? quadFrom(1 - fill, 0, 1, 1) : quadFrom(0, 0, fill, 1);
        else
            q.fillOrigin == 1 ? quadFrom(0, 1 - fill, 1, 1) : quadFrom(0, 0, 1, fill);
        return;
    }
    // Radial: a fan of triangles from the centre, sweeping from the origin side.
    static constexpr float kStart[4] = {-90.f, 0.f, 90.f, 180.f};  // bottom, right, top, left
    float start = kStart[std::clamp(q.fillOrigin, 0, 3)] * kDeg2Rad;
    // Angles grow counter-clockwise, so a clockwise sweep is negative. A fill of 0.25 from the top
    // runs from 90 to 0 degrees, the upper right quarter, in ceil(0.25 * 32) = 8 steps.
    float sweep = fill * 2.f * std::numbers::pi_v<float> * (q.fillClockwise ? -1.f : 1.f);
    int steps = std::max(1, static_cast<int>(std::ceil(fill * 32)));
    // Point on the rect's border in direction a, as fractions of the rect.
    auto edge = [](float a) {
        // Dividing by the larger component stretches the direction to the border: 0 degrees gives
        // (1, 0.5) and 45 degrees the corner (1, 1). That component is at least about 0.707, so it
        // cannot be zero.
        float dx = std::cos(a), dy = std::sin(a);
        float k = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
        return Vec2{0.5f + dx * k, 0.5f + dy * k};
    };
    for (int i = 0; i < steps; ++i) {
        float a0 = start + sweep * i / steps, a1 = start + sweep * (i + 1) / steps;
        Vec2 f0 = edge(a0), f1 = edge(a1);
        float fx[3] = {0.5f, f0.x, f1.x}, fy[3] = {0.5f, f0.y, f1.y};
        DrawVertex v[4];
        for (int k = 0; k < 3; ++k) {
            v[k].position = toScreen(r.x + fx[k] * r.width, r.y + fy[k] * r.height);
            v[k].color = col;
            v[k].uv = uvAt(fx[k], fy[k]);
        }
        v[3] = v[2];  // a triangle as a quad with its last corner doubled
        batch_.Quad(sprites_.atlas(), page, BlendKind::Alpha, v);
    }
}

void FrameBuilder::DrawUi(const DrawList& list) {
    clipStack_.clear();
    for (const DrawCommand& cmd : list.commands()) {
        ++stats_.uiCommands;
        switch (cmd.kind) {
            case DrawCommand::Kind::Quad:
                UiQuad(list.quads()[cmd.index]);
                break;
            case DrawCommand::Kind::Text: {
                const DrawText& t = list.texts()[cmd.index];
                Rect box{t.rect.x, logicalH_ - (t.rect.y + t.rect.height), t.rect.width, t.rect.height};
                if (text_) text_->Draw(batch_, t.text, t.style, box, t.wrap, 1.f);
                break;
            }
            case DrawCommand::Kind::Clip: {
                const DrawClip& c = list.clips()[cmd.index];
                if (c.push) {
                    PixelRect r{static_cast<int>(std::floor(c.rect.x)),
                                static_cast<int>(std::floor(logicalH_ - (c.rect.y + c.rect.height))),
                                static_cast<int>(std::ceil(c.rect.width)),
                                static_cast<int>(std::ceil(c.rect.height))};
                    // The stack stores clips already cut to their parents, so a pop restores the
                    // outer clip without recomputing it. A pop on an empty stack is ignored.
                    if (!clipStack_.empty()) r = Intersect(r, clipStack_.back());
                    clipStack_.push_back(r);
                } else if (!clipStack_.empty()) {
                    clipStack_.pop_back();
                }
                // SetClip flushes first, so quads gathered so far keep the clip they were
                // submitted under; null lifts the limit.
                batch_.SetClip(clipStack_.empty() ? nullptr : &clipStack_.back());
                break;
            }
        }
    }
    // A push left without its pop would otherwise keep limiting what is drawn later, including the
    // next frame.
    if (!clipStack_.empty()) {
        clipStack_.clear();
        batch_.SetClip(nullptr);
    }
}

}  // namespace engine
