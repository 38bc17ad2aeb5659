/*
 * Drives coroutines and delayed calls. Start runs a routine to its first wait, where the awaiter
 * writes a wake time or frame into the promise; Run resumes the entries whose wait is over, then
 * makes the calls that are due. Stopping and cancelling only set flags, and Compact erases flagged
 * entries after both loops, so indexes stay valid while resumed code calls back in.
 */
#include "engine/scene/RoutineScheduler.h"

#include <algorithm>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine {

namespace {
const Clock* g_resumeClock = nullptr;  // the clock that awaiters read while a routine runs
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.waitingFrame = false;
    // Suspended at time 2.0 with 0.5 seconds, the routine resumes on the first pass whose time is
    // 2.5 or more.
    p.wakeAt = (g_resumeClock ? g_resumeClock->time : 0.0) + seconds;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.waitingFrame = true;
    p.wakeFrame = (g_resumeClock ? g_resumeClock->frameCount : 0) + 1;
}

namespace {
struct ResumeScope {
    // Lends the clock to the awaiters for one resumption. The previous pointer is restored, not
    // cleared, because a running routine may start another and still need the clock for its own
    // next wait.
    const Clock* saved;
    int& depth;
    ResumeScope(const Clock& c, int& d) : saved(g_resumeClock), depth(d) {
        g_resumeClock = &c;
        ++depth;
    }
    ~ResumeScope() {
        g_resumeClock = saved;
        --depth;
    }
};
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    for (Entry& e : routines_)
        if (e.handle) e.handle.destroy();
}

RoutineId RoutineScheduler::Start(const Component& owner, Routine routine, const Clock& clock) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    RoutineId id{nextId_++};
    {
        ResumeScope scope(clock, running_);
        h.resume();
    }
    // Already finished without waiting: the id is returned, but no entry holds it, so Stop finds
    // nothing.
    if (h.done()) {
        h.destroy();
        return id;
    }
    routines_.push_back({&owner, detail::IdOf(&owner), h, id});
    // ForgetOwner skips its scan unless this is set.
    owner.scheduled_ = true;
    return id;
}

void RoutineScheduler::Stop(RoutineId id) {
    for (Entry& e : routines_)
        if (e.id == id) e.stopped = true;
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (Entry& e : routines_)
        if (e.owner == &owner) e.stopped = true;
}

size_t RoutineScheduler::activeCount() const {
    return static_cast<size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const Entry& e) { return !e.stopped; }));
}

void RoutineScheduler::Invoke(const Component& owner, std::string name, std::function<void()> call,
                              double at) {
    calls_.push_back({&owner, detail::IdOf(&owner), std::move(name), std::move(call), at});
    owner.scheduled_ = true;
}

void RoutineScheduler::CancelInvoke(const Component& owner) {
    for (Call& c : calls_)
        if (c.owner == &owner) c.cancelled = true;
}

bool RoutineScheduler::IsInvoking(const Component& owner) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return c.owner == &owner && !c.cancelled; });
}

bool RoutineScheduler::Due(const Entry& e, const Clock& clock) const {
    const auto& p = e.handle.promise();
    return p.waitingFrame ? clock.frameCount >= p.wakeFrame : clock.time >= p.wakeAt;
}

void RoutineScheduler::Run(const Clock& clock) {
    size_t count = routines_.size();  // routines started during this pass wait for the next frame
    for (size_t i = 0; i < count; ++i) {
        Entry& e = routines_[i];
        if (e.stopped) continue;
        if (!detail::IsAlive(e.object)) {
            e.stopped = true;
            continue;
        }
        if (!Due(e, clock)) continue;
        // The handle is copied and the entry indexed again afterwards: the routine may call Start,
        // whose push_back can reallocate the vector and leave `e` dangling.
        Routine::Handle h = e.handle;
        {
            ResumeScope scope(clock, running_);
            h.resume();
        }
        if (routines_[i].handle.done()) routines_[i].stopped = true;
    }
    // Counted after the routines ran, so a call they added that is already due runs in this pass;
    // one added by another call waits for the next.
    size_t callCount = calls_.size();
    for (size_t i = 0; i < callCount; ++i) {
        if (calls_[i].cancelled || calls_[i].at > clock.time) continue;
        // Marked first, so IsInvoking no longer counts this entry while its call runs.
        calls_[i].cancelled = true;
        if (!detail::IsAlive(calls_[i].object)) continue;
        auto call = std::move(calls_[i].call);  // the call may add calls and move the vector
        call();
    }
    Compact();
}

void RoutineScheduler::ForgetOwner(const Component& owner) {
    // Marked only: the next pass frees them, so destroying many objects in one frame stays
    // linear. Stopped entries are never resumed and their owner is never read again.
    if (!owner.scheduled_) return;  // nothing of its own is held
    StopAll(owner);
    CancelInvoke(owner);
}

void RoutineScheduler::Compact() {
    auto dead = std::remove_if(routines_.begin(), routines_.end(), [](Entry& e) {
        if (!e.stopped) return false;
        // Entries hold bare handles, so erasing one without this would leak its frame.
        e.handle.destroy();
        return true;
    });
    routines_.erase(dead, routines_.end());
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const Call& c) { return c.cancelled; }),
                 calls_.end());
}

}  // namespace engine
