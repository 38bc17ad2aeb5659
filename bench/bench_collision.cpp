// The collision pass at the game's population caps, three ways side by side in one run:
//   engine  - scene objects with components, instantiated from a template, the layer matrix,
//             contacts delivered to OnContact, the whole World::Step timed;
//   floor   - the same scene in plain arrays with the same grid, pair sort and bookkeeping;
//   box2d   - raw Box2D 2.4 b2World with sensor bodies, a few frames from the floor's settled
//             scene (its first frame, which forms every contact, is not counted).
// 10,240 projectiles (0.3 x 0.3) fly right at 6 units/s from the left half, 1,024 enemies
// (0.9 x 1.2) walk left at 2 units/s in a crowd over the right half, 256 allies (0.8 x 1.6) stand
// in a column at the left. A projectile touching an enemy or leaving the field is replaced at the
// left edge; an enemy touching an ally or leaving the field is replaced at the right edge.
//
// --dense: every kind spread over the whole field; nothing is replaced, objects leaving one
// side come back at the other, so about 130,000 pairs stay touching from frame to frame and
// the floor keeps the same pairs with the same begin bookkeeping. Box2D is left out.
// --scale K: K times the population on a field K times as tall, at the same density.
// --no-reserve: the engine's pools are not sized from the caps up front, but grow with the bursts.
//
// Frames are timed by the wall clock and by the thread's CPU time; on a shared machine the
// second leaves out the time other processes held the core.
//
// Usage: bench_collision [--frames N] [--warmup N] [--box2d-frames N] [--pass-repeats N]
//                        [--only floor|engine|box2d] [--skip-box2d] [--cell SIZE] [--dense]
//                        [--scale K] [--no-reserve]

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/collision/BoxCollider2D.h"
#include "engine/collision/CollisionSystem.h"
#include "engine/collision/KeySorter.h"
#include "engine/collision/UniformGrid.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

// ---- heap allocation counter ------------------------------------------------------------------

namespace {
uint64_t g_allocations = 0;
}

// Kept out of line so the compiler does not pair an inlined free() with operator new.
__attribute__((noinline)) void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept {
    std::free(p);
}
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
// Scene objects are over-aligned: their allocations come here.
__attribute__((noinline)) void* operator new(std::size_t size, std::align_val_t align) {
    ++g_allocations;
    const auto a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
__attribute__((noinline)) void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

// ---- the scene ----------------------------------------------------------------------------------

int kProjectiles = 10240;
int kEnemies = 1024;
int kAllies = 256;
bool g_dense = false;   // the dense variant
bool g_reserve = true;  // the engine's pools are sized up front (--no-reserve: they grow)
constexpr float kDt = 1.f / 120.f;
constexpr float kLeft = -8.3f, kRight = 8.3f;
float kBottom = -4.3f, kTop = 4.3f;
constexpr Vec2 kProjectileSize{0.3f, 0.3f}, kEnemySize{0.9f, 1.2f}, kAllySize{0.8f, 1.6f};
constexpr float kProjectileSpeed = 6.f, kEnemySpeed = -2.f;
constexpr int kProjectileLayer = 8, kEnemyLayer = 9, kAllyLayer = 10;
constexpr uint32_t kSeed = 20240611;
float g_cellSize = 1.f;  // the grid both the engine and the floor use
Rect kGridBounds{-10.f, -6.f, 20.f, 12.f};

// K times the population on a field K times as tall.
void Configure(int scale, bool dense) {
    g_dense = dense;
    kProjectiles = 10240 * scale;
    kEnemies = 1024 * scale;
    kAllies = 256 * scale;
    kBottom = -4.3f * static_cast<float>(scale);
    kTop = 4.3f * static_cast<float>(scale);
    kGridBounds = {-10.f, -6.f * static_cast<float>(scale), 20.f, 12.f * static_cast<float>(scale)};
}

// Objects of the dense variant leave one side and come back at the other.
float Wrapped(float x) {
    constexpr float width = kRight - kLeft;
    return x > kRight ? x - width : x < kLeft ? x + width : x;
}

// Time of the calling thread on the processor, in ms.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Small deterministic generator shared by the three variants.
struct Rng {
    uint64_t state;
    explicit Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<uint32_t>(state >> 32);
    }
    float Range(float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(Next() >> 8) * (1.f / 16777216.f);
    }
};

enum class Kind { Projectile, Enemy, Ally };

Vec2 InitialPosition(Kind kind, Rng& rng) {
    if (g_dense) return {rng.Range(kLeft, kRight), rng.Range(kBottom, kTop)};
    switch (kind) {
        case Kind::Projectile:
            return {rng.Range(kLeft, 0), rng.Range(kBottom, kTop)};
        case Kind::Enemy:
            return {rng.Range(0, kRight), rng.Range(kBottom, kTop)};
        case Kind::Ally:
            return {rng.Range(-7.6f, -6.8f), rng.Range(kBottom, kTop)};
    }
    return {};
}
Vec2 RespawnPosition(Kind kind, Rng& rng) {
    return kind == Kind::Projectile ? Vec2{kLeft, rng.Range(kBottom, kTop)}
                                    : Vec2{kRight, rng.Range(kBottom, kTop)};
}

struct FrameStats {
    std::vector<double> ms;
    std::vector<double> cpuMs;
    std::vector<uint64_t> allocations;
    uint64_t contacts = 0, respawns = 0, livePairs = 0;
    int frames = 0;
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// ---- (a) the engine -------------------------------------------------------------------------------

struct EngineScene;
EngineScene* g_scene = nullptr;

struct EngineScene {
    const Template* projectile = nullptr;
    const Template* enemy = nullptr;
    const Template* ally = nullptr;
    Rng rng{kSeed};
    uint64_t respawns = 0;
};

// Replaces its object by a fresh one from the template, once.
void Replace(SceneObject& object, const Template* t, Kind kind) {
    if (object.destroying()) return;
    Destroy(&object);
    ++g_scene->respawns;
    Instantiate(t, Vec3(RespawnPosition(kind, g_scene->rng)));
}

class CrowdProjectile : public Component {
    ENGINE_COMPONENT(CrowdProjectile, Component)
public:
    void OnTick() override {
        Transform& t = transform();
        t.Translate({kProjectileSpeed * Time::deltaTime(), 0, 0});
        if (t.position().x > kRight) Replace(sceneObject(), g_scene->projectile, Kind::Projectile);
    }
    void OnContact(Collider2D& other) override {
        if (other.sceneObject().CompareTag("Enemy"))
            Replace(sceneObject(), g_scene->projectile, Kind::Projectile);
    }
};

class CrowdEnemy : public Component {
    ENGINE_COMPONENT(CrowdEnemy, Component)
public:
    void OnTick() override {
        Transform& t = transform();
        t.Translate({kEnemySpeed * Time::deltaTime(), 0, 0});
        if (t.position().x < kLeft) Replace(sceneObject(), g_scene->enemy, Kind::Enemy);
    }
    void OnContact(Collider2D& other) override {
        if (other.sceneObject().CompareTag("Friend")) Replace(sceneObject(), g_scene->enemy, Kind::Enemy);
    }
};

// The dense variant's movers: they wrap around and count the contacts they hear of.
class WrapMover : public Component {
public:
    explicit WrapMover(float speed) : speed_(speed) {}
    void OnTick() override {
        Transform& t = transform();
        Vec3 p = t.localPosition();
        p.x = Wrapped(p.x + speed_ * Time::deltaTime());
        t.SetLocalPosition(p);
    }
    void OnContact(Collider2D&) override { ++heard; }
    uint32_t heard = 0;

private:
    float speed_;
};
class WrapProjectile : public WrapMover {
    ENGINE_COMPONENT(WrapProjectile, Component)
public:
    WrapProjectile() : WrapMover(kProjectileSpeed) {}
};
class WrapEnemy : public WrapMover {
    ENGINE_COMPONENT(WrapEnemy, Component)
public:
    WrapEnemy() : WrapMover(kEnemySpeed) {}
};

class CrowdAlly : public Component {
    ENGINE_COMPONENT(CrowdAlly, Component)
};

// What a template file would say: a tagged object on a layer with a box and its behaviour.
template <class Behaviour>
class CrowdTemplate : public Template {
public:
    CrowdTemplate(std::string key, std::string tag, int layer, Vec2 size)
        : tag_(std::move(tag)), layer_(layer), size_(size) {
        key_ = std::move(key);
    }
    SceneObject& Build(World& world, Transform* parent) const override {
        SceneObject& g = world.CreateUnbuilt(key_);
        g.SetTag(tag_);
        g.SetLayer(layer_);
        if (parent) g.transform().SetParent(parent, false);
        g.AddComponent<BoxCollider2D>().SetSize(size_);
        g.AddComponent<Behaviour>();
        return g;
    }

private:
    std::string tag_;
    int layer_;
    Vec2 size_;
};

template <class Projectile, class Enemy>
FrameStats RunEngineWith(int warmup, int frames, int passRepeats) {
    World world;
    EngineScene scene;
    g_scene = &scene;
    CrowdTemplate<Projectile> projectile("Projectile", "Bullet", kProjectileLayer, kProjectileSize);
    CrowdTemplate<Enemy> enemy("Enemy", "Enemy", kEnemyLayer, kEnemySize);
    CrowdTemplate<CrowdAlly> ally("Ally", "Friend", kAllyLayer, kAllySize);
    scene.projectile = &projectile;
    scene.enemy = &enemy;
    scene.ally = &ally;
    CollisionSystem& physics = world.physics();
    physics.SetGrid(kGridBounds, g_cellSize);
    physics.IgnoreLayerCollision(kProjectileLayer, kProjectileLayer);
    physics.IgnoreLayerCollision(kEnemyLayer, kEnemyLayer);
    physics.IgnoreLayerCollision(kAllyLayer, kAllyLayer);
    physics.IgnoreLayerCollision(kProjectileLayer, kAllyLayer);
    for (int i = 0; i < kProjectiles; ++i)
        world.Instantiate(projectile, Vec3(InitialPosition(Kind::Projectile, scene.rng)));
    for (int i = 0; i < kEnemies; ++i)
        world.Instantiate(enemy, Vec3(InitialPosition(Kind::Enemy, scene.rng)));
    for (int i = 0; i < kAllies; ++i) world.Instantiate(ally, Vec3(InitialPosition(Kind::Ally, scene.rng)));
    if (g_reserve) {
        // Pools sized from the caps: room for every object there is to be replaced within one frame.
        const size_t all = static_cast<size_t>(kProjectiles + kEnemies + kAllies);
        physics.Reserve(2 * all, 2 * all);
        world.Reserve(projectile, static_cast<size_t>(kProjectiles));
        world.Reserve(enemy, static_cast<size_t>(kEnemies));
    }

    for (int i = 0; i < warmup; ++i) world.Step(kDt);
    FrameStats s;
    uint64_t respawnsBefore = scene.respawns;
    for (int i = 0; i < frames; ++i) {
        uint64_t a0 = g_allocations;
        double c0 = ThreadCpuMs();
        auto t0 = Clock::now();
        world.Step(kDt);
        auto t1 = Clock::now();
        const uint64_t made = g_allocations - a0;  // before the records below grow
        s.cpuMs.push_back(ThreadCpuMs() - c0);
        s.ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        s.allocations.push_back(made);
        s.contacts += physics.lastPass().begun;
        s.livePairs += physics.lastPass().touchingPairs;
    }
    s.respawns = scene.respawns - respawnsBefore;
    s.frames = frames;

    // The pass alone, at the steady population: nothing moves between these calls, so no
    // contact begins and nothing is delivered; it must not touch the heap.
    physics.Step();  // delivers what the last frame's movement began, registering replacements
    physics.Step();  // sizes the snapshot for them
    uint64_t a0 = g_allocations;
    auto t0 = Clock::now();
    const int kPassOnly = std::max(1, passRepeats);
    for (int i = 0; i < kPassOnly; ++i) physics.Step();
    auto t1 = Clock::now();
    std::printf(
        "engine pass alone (no movement, no delivery): %.3f ms, %.2f allocations per pass, %zu colliders, "
        "%zu broad-phase pairs, %zu touching\n",
        std::chrono::duration<double, std::milli>(t1 - t0).count() / kPassOnly,
        static_cast<double>(g_allocations - a0) / kPassOnly, physics.lastPass().colliders,
        physics.lastPass().broadPhasePairs, physics.lastPass().touchingPairs);
    g_scene = nullptr;
    return s;
}

FrameStats RunEngine(int warmup, int frames, int passRepeats) {
    if (g_dense) return RunEngineWith<WrapProjectile, WrapEnemy>(warmup, frames, passRepeats);
    return RunEngineWith<CrowdProjectile, CrowdEnemy>(warmup, frames, passRepeats);
}

// ---- (b) the floor: plain arrays, same grid, same pair bookkeeping ---------------------------------

class FloorScene {
public:
    FloorScene() {
        projectileGrid_.Configure(kGridBounds.x, kGridBounds.y, kGridBounds.width, kGridBounds.height,
                                  g_cellSize);
        enemyGrid_.Configure(kGridBounds.x, kGridBounds.y, kGridBounds.width, kGridBounds.height, g_cellSize);
        const int n = kProjectiles + kEnemies + kAllies;
        x_.resize(n);
        y_.resize(n);
        heard_.assign(n, 0);
        generation_.assign(n, 1);
        aabbs_.resize(n);
        cellKeys_.resize(n);
        for (int i = 0; i < n; ++i) {
            Vec2 p = InitialPosition(KindOf(i), rng_);
            x_[i] = p.x;
            y_[i] = p.y;
            (i < kProjectiles              ? projectiles_
             : i < kProjectiles + kEnemies ? enemies_
                                           : allies_)
                .push_back(static_cast<uint32_t>(i));
        }
    }

    // One frame: the pass, its contacts, then the movement.
    void Frame(float dt) {
        const size_t n = x_.size();
        for (size_t i = 0; i < n; ++i) {
            Vec2 h = HalfSize(KindOf(static_cast<int>(i)));
            aabbs_[i] = {x_[i] - h.x, y_[i] - h.y, x_[i] + h.x, y_[i] + h.y};
            cellKeys_[i] = projectileGrid_.CellKey(aabbs_[i]);
        }
        touching_.clear();
        auto emit = [&](uint32_t a, uint32_t b) {
            uint32_t ia = Id(a), ib = Id(b);
            touching_.push_back(ia < ib ? (uint64_t{ia} << 32) | ib : (uint64_t{ib} << 32) | ia);
        };
        // The smaller population asks the grid of the larger one, as the engine does.
        projectileGrid_.Build(projectiles_, aabbs_.data(), cellKeys_.data());
        projectileGrid_.CrossPairs(enemies_, aabbs_.data(), emit);
        enemyGrid_.Build(enemies_, aabbs_.data(), cellKeys_.data());
        enemyGrid_.CrossPairs(allies_, aabbs_.data(), emit);
        sorter_.Sort(touching_);  // the engine's sort, so the floor stays the floor
        begun_.clear();
        std::set_difference(touching_.begin(), touching_.end(), previous_.begin(), previous_.end(),
                            std::back_inserter(begun_));
        previous_.swap(touching_);
        contacts += begun_.size();

        if (g_dense) {
            DenseContactsAndMovement(dt);
            return;
        }
        for (uint64_t key : begun_) {
            uint32_t a = static_cast<uint32_t>(key >> 32), b = static_cast<uint32_t>(key);
            uint32_t ea = a & kIndexMask, eb = b & kIndexMask;
            if (Id(ea) != a || Id(eb) != b) continue;  // replaced by an earlier contact
            Kind ka = KindOf(static_cast<int>(ea)), kb = KindOf(static_cast<int>(eb));
            if (ka == Kind::Projectile && kb == Kind::Enemy)
                Respawn(ea);
            else if (kb == Kind::Projectile && ka == Kind::Enemy)
                Respawn(eb);
            else if (ka == Kind::Enemy && kb == Kind::Ally)
                Respawn(ea);
            else if (kb == Kind::Enemy && ka == Kind::Ally)
                Respawn(eb);
        }
        for (size_t i = 0; i < n; ++i) {
            Kind k = KindOf(static_cast<int>(i));
            if (k == Kind::Ally) continue;
            x_[i] += (k == Kind::Projectile ? kProjectileSpeed : kEnemySpeed) * dt;
            if (x_[i] > kRight || x_[i] < kLeft) Respawn(static_cast<uint32_t>(i));
        }
    }

    uint64_t contacts = 0, respawns = 0;
    size_t livePairs() const { return previous_.size(); }
    Vec2 PositionOf(int i) const { return {x_[static_cast<size_t>(i)], y_[static_cast<size_t>(i)]}; }

private:
    static constexpr uint32_t kIndexMask = (1u << 22) - 1;
    // As the engine's dense movers: each object of a begun pair counts it, everything wraps.
    void DenseContactsAndMovement(float dt) {
        for (uint64_t key : begun_) {
            ++heard_[(key >> 32) & kIndexMask];
            ++heard_[key & kIndexMask];
        }
        const size_t n = x_.size();
        for (size_t i = 0; i < n; ++i) {
            Kind k = KindOf(static_cast<int>(i));
            if (k == Kind::Ally) continue;
            x_[i] = Wrapped(x_[i] + (k == Kind::Projectile ? kProjectileSpeed : kEnemySpeed) * dt);
        }
    }
    static Kind KindOf(int i) {
        return i < kProjectiles ? Kind::Projectile : i < kProjectiles + kEnemies ? Kind::Enemy : Kind::Ally;
    }
    static Vec2 HalfSize(Kind k) {
        return (k == Kind::Projectile ? kProjectileSize : k == Kind::Enemy ? kEnemySize : kAllySize) * 0.5f;
    }
    uint32_t Id(uint32_t i) const { return i | (generation_[i] << 22); }
    void Respawn(uint32_t i) {
        Vec2 p = RespawnPosition(KindOf(static_cast<int>(i)), rng_);
        x_[i] = p.x;
        y_[i] = p.y;
        generation_[i] = (generation_[i] + 1) & 1023u;  // a new object: a new identity
        ++respawns;
    }

    Rng rng_{kSeed};
    std::vector<float> x_, y_;
    std::vector<uint32_t> generation_, heard_;
    std::vector<Aabb> aabbs_;
    std::vector<uint32_t> cellKeys_;
    std::vector<uint32_t> projectiles_, enemies_, allies_;
    UniformGrid projectileGrid_, enemyGrid_;
    std::vector<uint64_t> touching_, previous_, begun_;
    KeySorter sorter_;
};

FrameStats RunFloor(int warmup, int frames, std::vector<Vec2>* finalPositions) {
    FloorScene scene;
    for (int i = 0; i < warmup; ++i) scene.Frame(kDt);
    FrameStats s;
    uint64_t contacts0 = scene.contacts, respawns0 = scene.respawns;
    for (int i = 0; i < frames; ++i) {
        uint64_t a0 = g_allocations;
        double c0 = ThreadCpuMs();
        auto t0 = Clock::now();
        scene.Frame(kDt);
        auto t1 = Clock::now();
        const uint64_t made = g_allocations - a0;  // before the records below grow
        s.cpuMs.push_back(ThreadCpuMs() - c0);
        s.ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        s.allocations.push_back(made);
        s.livePairs += scene.livePairs();
    }
    s.contacts = scene.contacts - contacts0;
    s.respawns = scene.respawns - respawns0;
    s.frames = frames;
    if (finalPositions)
        for (int i = 0; i < kProjectiles + kEnemies + kAllies; ++i)
            finalPositions->push_back(scene.PositionOf(i));
    return s;
}

// ---- (c) raw Box2D with sensor bodies ---------------------------------------------------------------

class SensorListener : public b2ContactListener {
public:
    std::vector<std::pair<uintptr_t, uintptr_t>> begun;
    void BeginContact(b2Contact* contact) override {
        begun.push_back(
            {contact->GetFixtureA()->GetUserData().pointer, contact->GetFixtureB()->GetUserData().pointer});
    }
};

// Starts from a settled scene (the floor's last frame), where the crowd and the stream meet.
FrameStats RunBox2D(const std::vector<Vec2>& start, int warmup, int frames) {
    b2World world(b2Vec2(0, 0));
    SensorListener listener;
    world.SetContactListener(&listener);
    Rng rng(kSeed);
    const int n = kProjectiles + kEnemies + kAllies;
    std::vector<b2Body*> bodies(static_cast<size_t>(n));
    auto kindOf = [](int i) {
        return i < kProjectiles ? Kind::Projectile : i < kProjectiles + kEnemies ? Kind::Enemy : Kind::Ally;
    };
    for (int i = 0; i < n; ++i) {
        Kind k = kindOf(i);
        Vec2 p = start[static_cast<size_t>(i)];
        b2BodyDef def;
        def.type = b2_dynamicBody;  // contacts form only when a dynamic body takes part
        def.position.Set(p.x, p.y);
        def.gravityScale = 0;
        def.linearVelocity.Set(k == Kind::Projectile ? kProjectileSpeed
                               : k == Kind::Enemy    ? kEnemySpeed
                                                     : 0.f,
                               0);
        b2Body* body = world.CreateBody(&def);
        Vec2 size = k == Kind::Projectile ? kProjectileSize : k == Kind::Enemy ? kEnemySize : kAllySize;
        b2PolygonShape box;
        box.SetAsBox(size.x / 2, size.y / 2);
        b2FixtureDef fd;
        fd.shape = &box;
        fd.isSensor = true;
        fd.density = 1;
        fd.userData.pointer = static_cast<uintptr_t>(i);
        fd.filter.categoryBits = k == Kind::Projectile ? 1 : k == Kind::Enemy ? 2 : 4;
        fd.filter.maskBits = k == Kind::Projectile ? 2 : k == Kind::Enemy ? (1 | 4) : 2;
        body->CreateFixture(&fd);
        bodies[static_cast<size_t>(i)] = body;
    }
    std::vector<uint8_t> replaced(static_cast<size_t>(n));
    uint64_t respawns = 0;
    auto respawn = [&](int i) {
        if (replaced[static_cast<size_t>(i)]) return;
        replaced[static_cast<size_t>(i)] = 1;
        ++respawns;
        Vec2 p = RespawnPosition(kindOf(i), rng);
        bodies[static_cast<size_t>(i)]->SetTransform(b2Vec2(p.x, p.y), 0);
    };
    FrameStats s;
    for (int f = 0; f < warmup + frames; ++f) {
        auto t0 = Clock::now();
        listener.begun.clear();
        world.Step(kDt, 1, 1);
        std::fill(replaced.begin(), replaced.end(), 0);
        for (auto [ua, ub] : listener.begun) {
            int a = static_cast<int>(ua), b = static_cast<int>(ub);
            Kind ka = kindOf(a), kb = kindOf(b);
            if (ka == Kind::Projectile && kb == Kind::Enemy)
                respawn(a);
            else if (kb == Kind::Projectile && ka == Kind::Enemy)
                respawn(b);
            else if (ka == Kind::Enemy && kb == Kind::Ally)
                respawn(a);
            else if (kb == Kind::Enemy && ka == Kind::Ally)
                respawn(b);
        }
        for (int i = 0; i < n; ++i) {
            float x = bodies[static_cast<size_t>(i)]->GetPosition().x;
            if (x > kRight || x < kLeft) respawn(i);
        }
        auto t1 = Clock::now();
        if (f < warmup) {
            respawns = 0;
            continue;
        }
        s.ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        s.contacts += listener.begun.size();
    }
    s.respawns = respawns;
    s.frames = frames;
    return s;
}

// ---- report -------------------------------------------------------------------------------------------

void Print(const char* name, const FrameStats& s) {
    std::printf("%-8s %8.3f %8.3f %8.3f %8.3f %8.3f %10.1f %10.1f %10.0f", name, Percentile(s.ms, 0.5),
                Percentile(s.ms, 0.99), *std::max_element(s.ms.begin(), s.ms.end()), Percentile(s.cpuMs, 0.5),
                Percentile(s.cpuMs, 0.99), static_cast<double>(s.contacts) / s.frames,
                static_cast<double>(s.respawns) / s.frames, static_cast<double>(s.livePairs) / s.frames);
    if (s.allocations.empty()) {
        std::printf(" %10s %10s %10s\n", "-", "-", "-");  // Box2D allocates through its own b2Alloc
        return;
    }
    std::vector<double> allocs(s.allocations.begin(), s.allocations.end());
    double total = 0;
    for (double a : allocs) total += a;
    std::printf(" %10.2f %10.1f %10.3f\n", total / static_cast<double>(allocs.size()),
                Percentile(allocs, 0.99), s.respawns ? total / static_cast<double>(s.respawns) : 0.0);
}

int ArgInt(int argc, char** argv, const char* flag, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], flag) == 0) return std::atoi(argv[i + 1]);
    return fallback;
}

bool HasFlag(int argc, char** argv, const char* flag) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], flag) == 0) return true;
    return false;
}

int Run(int argc, char** argv) {
    // One core for all three, so they compete on equal terms.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);

    int warmup = ArgInt(argc, argv, "--warmup", 1200);
    int frames = ArgInt(argc, argv, "--frames", 1200);
    int boxFrames = ArgInt(argc, argv, "--box2d-frames", 60);
    int passRepeats = ArgInt(argc, argv, "--pass-repeats", 200);
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--cell") == 0) g_cellSize = static_cast<float>(std::atof(argv[i + 1]));
    int scale = ArgInt(argc, argv, "--scale", 1);
    if (warmup < 0 || frames < 1 || boxFrames < 1 || passRepeats < 1 || scale < 1 || scale > 16) {
        std::fprintf(stderr,
                     "bench_collision: --warmup must be 0 or more, --frames, --box2d-frames and "
                     "--pass-repeats 1 or more, --scale 1 to 16\n");
        return 2;
    }
    const bool dense = HasFlag(argc, argv, "--dense");
    g_reserve = !HasFlag(argc, argv, "--no-reserve");
    Configure(scale, dense);
    std::printf(
        "%s variant, population %d projectiles + %d enemies + %d allies (scale %d), step 1/120 s, %d warm-up "
        "frames, %d measured, grid cells %.2f\n",
        dense ? "dense" : "sparse", kProjectiles, kEnemies, kAllies, scale, warmup, frames, g_cellSize);

    const char* only = nullptr;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--only") == 0) only = argv[i + 1];
    auto wanted = [&](const char* name) { return !only || std::strcmp(only, name) == 0; };

    FrameStats floor, engineRun, box2d;
    std::vector<Vec2> settled;
    if (wanted("floor") || wanted("box2d")) floor = RunFloor(warmup, frames, &settled);
    if (wanted("engine")) engineRun = RunEngine(warmup, frames, passRepeats);
    if (wanted("box2d") && !dense && !HasFlag(argc, argv, "--skip-box2d"))
        box2d = RunBox2D(settled, 1, boxFrames);

    std::printf("\n%-8s %8s %8s %8s %8s %8s %10s %10s %10s %10s %10s %10s\n", "variant", "median", "p99",
                "max", "cpu med", "cpu p99", "contacts", "respawns", "live", "allocs", "allocs p99",
                "allocs per");
    std::printf("%-8s %8s %8s %8s %8s %8s %10s %10s %10s %10s %10s %10s\n", "", "ms", "ms", "ms", "ms", "ms",
                "/frame", "/frame", "pairs", "/frame", "/frame", "respawn");
    if (!floor.ms.empty()) Print("floor", floor);
    if (!engineRun.ms.empty()) Print("engine", engineRun);
    if (!box2d.ms.empty()) Print("box2d", box2d);
    if (!floor.ms.empty() && !engineRun.ms.empty()) {
        std::printf("\nengine / floor, wall clock: %.2fx at the median, %.2fx at the 99th percentile\n",
                    Percentile(engineRun.ms, 0.5) / Percentile(floor.ms, 0.5),
                    Percentile(engineRun.ms, 0.99) / Percentile(floor.ms, 0.99));
        std::printf("engine / floor, CPU time:   %.2fx at the median, %.2fx at the 99th percentile\n",
                    Percentile(engineRun.cpuMs, 0.5) / Percentile(floor.cpuMs, 0.5),
                    Percentile(engineRun.cpuMs, 0.99) / Percentile(floor.cpuMs, 0.99));
    }
    const double objects = kProjectiles + kEnemies + kAllies;
    for (const auto& [name, run] : {std::pair{"floor", &floor}, std::pair{"engine", &engineRun}})
        if (!run->cpuMs.empty())
            std::printf("%s CPU time per object: %.1f ns at the median, %.1f ns at the 99th percentile\n",
                        name, Percentile(run->cpuMs, 0.5) * 1e6 / objects,
                        Percentile(run->cpuMs, 0.99) * 1e6 / objects);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {  // a bad --cell, for one
        std::fprintf(stderr, "bench_collision: %s\n", e.what());
        return 2;
    }
}
