/*
 * Names the player platforms, tells phones from the rest and picks the build's own platform from
 * compiler macros, all constexpr so the answers can be constants.
 */
#pragma once

namespace engine {

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer };

constexpr const char* RuntimePlatformName(RuntimePlatform p) {
    // Without a default case the compiler can warn about an enumerator left out; the return below
    // the switch covers values outside the enum.
    switch (p) {
        case RuntimePlatform::LinuxPlayer:
            return "LinuxPlayer";
        case RuntimePlatform::WindowsPlayer:
            return "WindowsPlayer";
        case RuntimePlatform::OSXPlayer:
            return "OSXPlayer";
        case RuntimePlatform::Android:
            return "Android";
        case RuntimePlatform::IPhonePlayer:
            return "IPhonePlayer";
    }
    return "Unknown";
}

constexpr bool IsMobilePlatform(RuntimePlatform p) {
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

// The platform this binary was built for.
constexpr RuntimePlatform BuildPlatform() {
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__APPLE__)
#if defined(__ENVIRONMENT_IPHONE_OS_VERSION_MIN_REQUIRED__)
    // __APPLE__ is defined for phones and desktops alike, so the minimum-version macro separates
    // them.
    return RuntimePlatform::IPhonePlayer;
#else
    return RuntimePlatform::OSXPlayer;
#endif
#elif defined(_WIN32)
    return RuntimePlatform::WindowsPlayer;
#else
    // Also the answer for every target not matched above.
    return RuntimePlatform::LinuxPlayer;
#endif
}

}  // namespace engine
