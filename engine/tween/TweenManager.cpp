/*
 * Keeps tweens in pooled slots and moves them forward once a frame. Creation fills a slot and
 * appends its index to a list; the frame pass walks that list, counts down the delay, reads the
 * start value, then writes eased values until the end value is written and the callback runs.
 * Killing or finishing just marks the slot dead. The list and the pool are cleaned at the end of
 * the pass, so slots in use by running callbacks stay intact.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// Fixed steps of float seconds summed in double miss a float duration by a few ulps; a frame that
// lands this close to the end completes the tween instead of leaving it one frame late.
constexpr double kEndTolerance = 1e-6;

TweenManager::Value FromVec3(Vec3 v) {
    return {v.x, v.y, v.z, 0.f};
}
Vec3 ToVec3(const TweenManager::Value& v) {
    return {v.x, v.y, v.z};
}
TweenManager::Value FromColor(Color c) {
    return {c.r, c.g, c.b, c.a};
}
Color ToColor(const TweenManager::Value& v) {
    return {v.x, v.y, v.z, v.w};
}

// p is not clamped, so back and elastic curves can overshoot: from 0 to 10 with p = 1.1 gives 11.
TweenManager::Value Lerp(const TweenManager::Value& a, const TweenManager::Value& b, float p) {
    return {a.x + (b.x - a.x) * p, a.y + (b.y - a.y) * p, a.z + (b.z - a.z) * p, a.w + (b.w - a.w) * p};
}

float SafeDuration(float duration) {
    return std::isfinite(duration) && duration > 0.f ? duration : 0.f;
}

}  // namespace

TweenManager::TweenManager(World& world) : world_(world) {}

TweenManager::~TweenManager() = default;

TweenManager& World::tweens() {
    return System<TweenManager>();
}

void TweenManager::OnAfterRoutines(World& world) {
    Update(world.clock().deltaTime);
}

// ---- creation -------------------------------------------------------------------------------------

Tween TweenManager::Create(Kind kind, ObjectId owner, void* target, Value to, float duration) {
    // A reused slot still holds the last tween's settings, so the plain fields are all set again
    // here. The callbacks and the path are not, because Compact empties them before the slot goes
    // back to the pool.
    const SlotId id = slots_.Add();
    Slot& s = slots_[id.index];
    s.id = id;
    s.kind = kind;
    s.ease = Ease::OutQuad;
    s.loopType = LoopType::Restart;
    s.unscaled = false;
    s.started = false;
    s.snapping = false;
    s.fadeOut = false;
    s.loops = 1;
    s.vibrato = 0;
    s.randomness = 0.f;
    s.duration = SafeDuration(duration);
    s.delayLeft = 0.0;
    s.elapsed = 0.0;
    s.owner = owner;
    s.target = target;
    s.from = {};
    s.to = to;
    order_.push_back(id.index);
    return Tween(this, id.index, id.generation);
}

Tween TweenManager::Position(Transform& target, Vec3 to, float duration, bool local, bool snapping) {
    Tween t = Create(local ? Kind::LocalPosition : Kind::Position, target.sceneObject().id(), &target,
                     FromVec3(to), duration);
    slots_[t.index_].snapping = snapping;
    return t;
}

Tween TweenManager::Scale(Transform& target, Vec3 to, float duration) {
    return Create(Kind::Scale, target.sceneObject().id(), &target, FromVec3(to), duration);
}

Tween TweenManager::SpriteColor(SpriteRenderer& target, Color to, float duration) {
    return Create(Kind::SpriteColor, target.objectId(), &target, FromColor(to), duration);
}

Tween TweenManager::SpriteAlpha(SpriteRenderer& target, float alpha, float duration) {
    // The alpha travels in w, the channel that Write uses for this kind; x to z are interpolated
    // but ignored.
    return Create(Kind::SpriteAlpha, target.objectId(), &target, {0.f, 0.f, 0.f, alpha}, duration);
}

Tween TweenManager::MaterialColor(SpriteRenderer& target, Color to, float duration) {
    return Create(Kind::MaterialColor, target.objectId(), &target, FromColor(to), duration);
}

Tween TweenManager::Shake(Transform& target, float duration, Vec3 strength, int vibrato, float randomness,
                          bool snapping, bool fadeOut) {
    const Vec3 s{std::fabs(strength.x), std::fabs(strength.y), std::fabs(strength.z)};
    Tween t = Create(Kind::Shake, target.sceneObject().id(), &target, FromVec3(s), duration);
    Slot& slot = slots_[t.index_];
    slot.vibrato = std::max(vibrato, 1);
    slot.randomness = std::isfinite(randomness) ? std::clamp(randomness, 0.f, 180.f) : 0.f;
    slot.snapping = snapping;
    slot.fadeOut = fadeOut;
    return t;
}

Tween TweenManager::Custom(ObjectId owner, std::function<Value()> getter,
                           std::function<void(const Value&)> setter, Value to, float duration) {
    // Calling an empty std::function would throw in the middle of a pass, so both accessors are
    // required up front.
    if (!getter || !setter || !world_.IsAlive(owner)) return {};
    Tween t = Create(Kind::Custom, owner, nullptr, to, duration);
    Slot& s = slots_[t.index_];
    s.getter = std::move(getter);
    s.setter = std::move(setter);
    return t;
}

// ---- handles --------------------------------------------------------------------------------------

TweenManager::Slot* TweenManager::Find(const Tween& handle) {
    return slots_.Get({handle.index_, handle.generation_});
}

bool TweenManager::IsActive(const Tween& handle) const {
    const Slot* s = slots_.Get({handle.index_, handle.generation_});
    // A tween whose owner died keeps its slot until the next pass, so the owner is checked as
    // well.
    return s && world_.IsAlive(s->owner);
}

void TweenManager::Kill(const Tween& handle, bool complete) {
    Slot* s = Find(handle);
    if (!s) return;
    if (complete && world_.IsAlive(s->owner)) {
        // Begin is needed even now: a shake or an even yoyo ends on the start value, which is not
        // read before the tween starts. The getter it calls may kill the tween, hence the check
        // after it.
        if (!s->started) Begin(*s);
        if (IsLive(*s)) Finish(*s);
    } else {
        // With a dead owner even a completing kill lands here, so neither the target nor the
        // callback is touched.
        Retire(*s);
    }
}

int TweenManager::KillTarget(const void* target, bool complete) {
    int killed = 0;
    // Callbacks of completed tweens may start new ones; those were not asked to be killed.
    const size_t count = order_.size();
    for (size_t i = 0; i < count; ++i) {
        Slot& s = slots_[order_[i]];
        if (!IsLive(s) || s.target != target) continue;
        Kill(Tween(this, s.id.index, s.id.generation), complete);
        ++killed;
    }
    return killed;
}

int TweenManager::KillOwner(ObjectId owner, bool complete) {
    int killed = 0;
    const size_t count = order_.size();
    for (size_t i = 0; i < count; ++i) {
        Slot& s = slots_[order_[i]];
        if (!IsLive(s) || s.owner != owner) continue;
        Kill(Tween(this, s.id.index, s.id.generation), complete);
        ++killed;
    }
    return killed;
}

int TweenManager::KillAll(bool complete) {
    int killed = 0;
    const size_t count = order_.size();
    for (size_t i = 0; i < count; ++i) {
        Slot& s = slots_[order_[i]];
        if (!IsLive(s)) continue;
        Kill(Tween(this, s.id.index, s.id.generation), complete);
        ++killed;
    }
    return killed;
}

// Counts by test, as order_ also holds retired tweens and ones whose owner has died until a pass
// removes them.
size_t TweenManager::activeCount() const {
    return static_cast<size_t>(std::count_if(order_.begin(), order_.end(), [this](uint32_t i) {
        return slots_.IsLive(i) && world_.IsAlive(slots_[i].owner);
    }));
}

// ---- the frame update -----------------------------------------------------------------------------

void TweenManager::Update(float scaledDt) {
    if (updating_) return;  // a callback stepping the world again must not re-enter
    updating_ = true;
    const double unscaledDt = world_.clock().unscaledDeltaTime;
    // Tweens started by callbacks during this pass join the order but first run next frame.
    const size_t count = order_.size();
    for (size_t i = 0; i < count; ++i) {
        Slot& s = slots_[order_[i]];
        if (!IsLive(s)) continue;
        if (!world_.IsAlive(s.owner)) {
            Retire(s);
            continue;
        }
        Advance(s, s.unscaled ? unscaledDt : static_cast<double>(scaledDt));
    }
    Compact();
    updating_ = false;
}

void TweenManager::Advance(Slot& s, double dt) {
    if (!(dt > 0.0)) dt = 0.0;
    if (s.delayLeft > 0.0) {
        s.delayLeft -= dt;
        // With 0.1 s of delay left and a frame of 0.25 s, delayLeft becomes -0.15 and 0.15 s go
        // into the tween.
        if (s.delayLeft > kEndTolerance) return;
        dt = std::max(0.0, -s.delayLeft);  // the rest of the frame goes into the tween
        s.delayLeft = 0.0;
    }
    if (!s.started) {
        Begin(s);
        if (!IsLive(s)) return;
    }
    s.elapsed += dt;
    if (ReachedEnd(s)) {
        Finish(s);
        return;
    }
    // Computed from the start value and the total elapsed time, not from the last written value,
    // so rounding by snapping does not build up.
    Write(s, ValueAt(s), s.snapping);
}

void TweenManager::Begin(Slot& s) {
    s.started = true;
    // Read once: later loops reuse this start value, and a looping shake repeats the same path.
    s.from = Read(s);
    if (s.kind == Kind::Shake) BuildShakePath(s);
}

void TweenManager::BuildShakePath(Slot& s) {
    // One offset per shake, vibrato shakes a second; each direction turns round from the previous
    // one by 180 degrees give or take the randomness. Fading shrinks the offsets to 0 at the end.
    const int shakes = std::max(2, static_cast<int>(std::lround(s.vibrato * s.duration)));
    Random& random = Random::Global();
    s.path.clear();
    s.path.reserve(static_cast<size_t>(shakes) + 1);
    s.path.emplace_back();
    float angle = random.Range(0.f, 360.f);
    for (int i = 1; i < shakes; ++i) {
        // The first offset keeps its random direction. With randomness 90 later turns fall between
        // 90 and 270 degrees; with 0 the shake runs back and forth on one line.
        if (i > 1) angle += 180.f + random.Range(-s.randomness, s.randomness);
        const float k = s.fadeOut ? 1.f - static_cast<float>(i) / static_cast<float>(shakes) : 1.f;
        const float rad = angle * kDeg2Rad;
        s.path.emplace_back(std::cos(rad) * s.to.x * k, std::sin(rad) * s.to.y * k, 0.f);
    }
    s.path.emplace_back();
}

bool TweenManager::ReachedEnd(const Slot& s) const {
    // Tested before the loops so that a zero duration ends even an endless tween, and ValueAt is
    // not reached with a zero divisor.
    if (s.duration <= 0.f) return true;
    // Three loops of 0.5 s end at 1.5 s; with loops at -1 this stays false.
    return s.loops > 0 && s.elapsed >= static_cast<double>(s.duration) * s.loops - kEndTolerance;
}

TweenManager::Value TweenManager::ValueAt(const Slot& s) const {
    const double d = s.duration;
    // The tolerance puts an elapsed time just short of a boundary into the next cycle, where the
    // slightly negative remainder is raised to 0. With d = 0.5 and elapsed = 1.2 the cycle is 2
    // and t is 0.4.
    const double cycle = std::floor((s.elapsed + kEndTolerance) / d);
    float t = static_cast<float>(std::max(0.0, s.elapsed - cycle * d) / d);
    // Odd cycles run backwards. Mirroring t before easing makes the return retrace the same curve.
    if (s.loopType == LoopType::Yoyo && std::fmod(cycle, 2.0) == 1.0) t = 1.f - t;
    const float p = EasedValue(s.ease, t);
    if (s.kind != Kind::Shake) return Lerp(s.from, s.to, p);

    // Clamped because overshooting curves would index outside the path. With 6 points and p = 0.5,
    // along is 2.5, halfway between points 2 and 3.
    const float along = std::clamp(p, 0.f, 1.f) * static_cast<float>(s.path.size() - 1);
    const size_t i = std::min(static_cast<size_t>(along), s.path.size() - 2);
    const Vec3 offset = Vec3::Lerp(s.path[i], s.path[i + 1], along - static_cast<float>(i));
    return FromVec3(ToVec3(s.from) + offset);
}

TweenManager::Value TweenManager::FinalValue(const Slot& s) const {
    if (s.kind == Kind::Shake) return s.from;
    // Two yoyo cycles end back at the start, three at the end value. An endless tween completed by
    // hand takes the end value, and so does a zero duration, which plays no cycles.
    const bool backAtStart =
        s.loopType == LoopType::Yoyo && s.loops > 0 && s.loops % 2 == 0 && s.duration > 0.f;
    return backAtStart ? s.from : s.to;
}

TweenManager::Value TweenManager::Read(Slot& s) {
    switch (s.kind) {
        case Kind::Position:
            return FromVec3(static_cast<Transform*>(s.target)->position());
        case Kind::LocalPosition:
        case Kind::Shake:
            return FromVec3(static_cast<Transform*>(s.target)->localPosition());
        case Kind::Scale:
            return FromVec3(static_cast<Transform*>(s.target)->localScale());
        case Kind::SpriteColor:
        case Kind::SpriteAlpha:
            return FromColor(static_cast<SpriteRenderer*>(s.target)->color);
        case Kind::MaterialColor:
            return FromColor(static_cast<SpriteRenderer*>(s.target)->material().color);
        case Kind::Custom:
            return s.getter();
    }
    return {};
}

void TweenManager::Write(Slot& s, const Value& v, bool snap) {
    // Snapping rounds positions; scale, colours and custom values are written as they are.
    const Vec3 p = snap ? Vec3{std::round(v.x), std::round(v.y), std::round(v.z)} : ToVec3(v);
    switch (s.kind) {
        case Kind::Position:
            static_cast<Transform*>(s.target)->SetPosition(p);
            break;
        case Kind::LocalPosition:
        case Kind::Shake:
            static_cast<Transform*>(s.target)->SetLocalPosition(p);
            break;
        case Kind::Scale:
            static_cast<Transform*>(s.target)->SetLocalScale(ToVec3(v));
            break;
        case Kind::SpriteColor:
            static_cast<SpriteRenderer*>(s.target)->color = ToColor(v);
            break;
        case Kind::SpriteAlpha:
            // Only alpha: a colour tween running alongside keeps the other channels.
            static_cast<SpriteRenderer*>(s.target)->color.a = v.w;
            break;
        case Kind::MaterialColor:
            static_cast<SpriteRenderer*>(s.target)->material().color = ToColor(v);
            break;
        case Kind::Custom:
            s.setter(v);
            break;
    }
}

void TweenManager::Finish(Slot& s) {
    // A shake returns to exactly where it started, snapping or not.
    Write(s, FinalValue(s), s.snapping && s.kind != Kind::Shake);
    if (!IsLive(s)) return;  // the setter killed it
    // The callback is taken out and the slot retired before the call, so the callback sees its own
    // tween as finished and cannot complete it a second time.
    std::function<void()> done = std::move(s.onComplete);
    s.onComplete = nullptr;
    Retire(s);
    if (done) done();
}

void TweenManager::Retire(Slot& s) {
    // The index stays in order_ and the slot's contents stay in place until Compact, so code still
    // holding the slot can test IsLive.
    slots_.Remove(s.id);  // every handle to it goes inert at once
}

void TweenManager::Compact() {
    // Retired slots go back to the pool only here, after the pass, so a slot is never reused while
    // the pass (or a callback inside it) may still be looking at it.
    auto out = order_.begin();
    for (uint32_t index : order_) {
        Slot& s = slots_[index];
        if (IsLive(s)) {
            *out++ = index;
            continue;
        }
        s.getter = nullptr;
        s.setter = nullptr;
        s.onComplete = nullptr;
        s.path.clear();
    }
    order_.erase(out, order_.end());
    // Comes after the erase, so a reused index cannot be listed twice in order_.
    slots_.Recycle();
}

}  // namespace engine
