#pragma once

namespace engine {

// The kind of device the game runs on; the rules branch on phone or not.
enum class PlatformKind { Linux, Windows, MacOS, Android, IOS };

constexpr const char* PlatformKindName(PlatformKind p) {
    switch (p) {
        case PlatformKind::Linux:
            return "Linux";
        case PlatformKind::Windows:
            return "Windows";
        case PlatformKind::MacOS:
            return "MacOS";
        case PlatformKind::Android:
            return "Android";
        case PlatformKind::IOS:
            return "IOS";
    }
    return "Unknown";
}

constexpr bool IsMobilePlatform(PlatformKind p) {
    return p == PlatformKind::Android || p == PlatformKind::IOS;
}

// The platform this binary was built for.
constexpr PlatformKind BuildPlatform() {
#if defined(__ANDROID__)
    return PlatformKind::Android;
#elif defined(__APPLE__)
#if defined(__ENVIRONMENT_IPHONE_OS_VERSION_MIN_REQUIRED__)
    return PlatformKind::IOS;
#else
    return PlatformKind::MacOS;
#endif
#elif defined(_WIN32)
    return PlatformKind::Windows;
#else
    return PlatformKind::Linux;
#endif
}

}  // namespace engine
