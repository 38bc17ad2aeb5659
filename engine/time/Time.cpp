/*
 * Forwards each call to the clock of whichever world is current at that moment; nothing is cached,
 * so switching worlds switches the values.
 */
#include "engine/time/Time.h"

#include "engine/scene/World.h"

namespace engine {

float Time::unscaledDeltaTime() {
    return World::Current().clock().unscaledDeltaTime;
}
float Time::time() {
    return static_cast<float>(World::Current().clock().time);
}
// Avoids the float narrowing of time(), whose steps grow coarser as the clock runs on.
double Time::timeAsDouble() {
    return World::Current().clock().time;
}
float Time::unscaledTime() {
    return static_cast<float>(World::Current().clock().unscaledTime);
}
float Time::realTime() {
    return static_cast<float>(World::Current().clock().realTime);
}
float Time::timeScale() {
    return World::Current().clock().timeScale;
}
// A negative scale becomes 0, so time can stop but not run backwards.
void Time::SetTimeScale(float scale) {
    World::Current().clock().timeScale = scale < 0.f ? 0.f : scale;
}
int Time::frameCount() {
    return static_cast<int>(World::Current().clock().frameCount);
}

}  // namespace engine
