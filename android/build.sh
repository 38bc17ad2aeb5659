#!/usr/bin/env bash
# `./run android`: checks the Android toolchain and the library sources, says exactly what is
# missing (and exits 1), or builds the debug APK with Gradle.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)

NDK_MAJOR=26            # the oldest NDK the build is made for (r26)
NDK_NAMED=26.1.10909125
PLATFORM=android-34
BUILD_TOOLS=34.0.0
CMAKE_PACKAGE=3.30.5    # any SDK cmake 3.25 or newer does
GRADLE_MIN=8.2          # the Android Gradle plugin 8.2 needs it
JAVA_MIN=17
SOURCES_FILE=${ARENA_SOURCES_FILE:-$here/sources.properties}
SOURCE_KEYS=(ARENA_SDL2_SOURCE ARENA_SDL2_IMAGE_SOURCE ARENA_SDL2_MIXER_SOURCE ARENA_SDL2_TTF_SOURCE
             ARENA_FREETYPE_SOURCE ARENA_BOX2D_SOURCE ARENA_FMT_SOURCE ARENA_JSON_SOURCE)

missing=()
need() { missing+=("$1"); }

# "a.b.c" >= "x.y"?
version_at_least() { [ "$(printf '%s\n%s\n' "$2" "$1" | sort -V | head -n 1)" = "$2" ]; }

# --- SDK ----------------------------------------------------------------------------------------
sdk=${ANDROID_HOME:-${ANDROID_SDK_ROOT:-}}
sdkmanager_hint="sdkmanager --install \"platforms;$PLATFORM\" \"build-tools;$BUILD_TOOLS\" \"cmake;$CMAKE_PACKAGE\""
cmake_version=""
if [ -z "$sdk" ]; then
    need "the Android SDK: set ANDROID_HOME to its folder; it needs the packages \"platforms;$PLATFORM\", \"build-tools;$BUILD_TOOLS\" and \"cmake;$CMAKE_PACKAGE\" ($sdkmanager_hint)"
elif [ ! -d "$sdk" ]; then
    need "the Android SDK: ANDROID_HOME is $sdk, which is no folder"
else
    [ -d "$sdk/platforms/$PLATFORM" ] || need "the SDK package \"platforms;$PLATFORM\" in $sdk (sdkmanager --install \"platforms;$PLATFORM\")"
    [ -d "$sdk/build-tools/$BUILD_TOOLS" ] || need "the SDK package \"build-tools;$BUILD_TOOLS\" in $sdk (sdkmanager --install \"build-tools;$BUILD_TOOLS\")"
    for dir in "$sdk"/cmake/*/; do
        v=$(basename "$dir")
        version_at_least "$v" 3.25 && { [ -z "$cmake_version" ] || version_at_least "$v" "$cmake_version"; } && cmake_version=$v
    done
    [ -n "$cmake_version" ] || need "the SDK package \"cmake;$CMAKE_PACKAGE\" (3.25 or newer) in $sdk (sdkmanager --install \"cmake;$CMAKE_PACKAGE\")"
fi

# --- NDK ----------------------------------------------------------------------------------------
ndk=${ANDROID_NDK_HOME:-${ANDROID_NDK_ROOT:-}}
if [ -z "$ndk" ] && [ -n "$sdk" ] && [ -d "$sdk/ndk" ]; then
    ndk=$(find "$sdk/ndk" -mindepth 1 -maxdepth 1 -type d | sort -V | tail -n 1)
fi
ndk_version=""
if [ -z "$ndk" ]; then
    need "the Android NDK r$NDK_MAJOR or newer ($NDK_NAMED is the one the build names): set ANDROID_NDK_HOME to its folder (sdkmanager --install \"ndk;$NDK_NAMED\")"
elif [ ! -f "$ndk/source.properties" ]; then
    need "the Android NDK: ANDROID_NDK_HOME is $ndk, which holds no NDK (no source.properties)"
else
    ndk_version=$(sed -n 's/^Pkg\.Revision *= *//p' "$ndk/source.properties" | tr -d '\r')
    if ! version_at_least "${ndk_version:-0}" "$NDK_MAJOR"; then
        need "the Android NDK r$NDK_MAJOR or newer: $ndk is ${ndk_version:-of no known version} (sdkmanager --install \"ndk;$NDK_NAMED\")"
    fi
fi

# --- Java and Gradle ----------------------------------------------------------------------------
if command -v java >/dev/null 2>&1; then
    java_version=$(java -version 2>&1 | sed -n 's/.*version "\([0-9][0-9]*\).*/\1/p' | head -n 1)
    [ "${java_version:-0}" -ge "$JAVA_MIN" ] || need "a Java $JAVA_MIN or newer JDK (found Java ${java_version:-of no known version}; apt-get install openjdk-17-jdk-headless)"
else
    need "a Java $JAVA_MIN or newer JDK on PATH (apt-get install openjdk-17-jdk-headless)"
fi
if command -v gradle >/dev/null 2>&1; then
    gradle_version=$(gradle --version 2>/dev/null | sed -n 's/^Gradle \([0-9.]*\).*/\1/p' | head -n 1)
    version_at_least "${gradle_version:-0}" "$GRADLE_MIN" || need "Gradle $GRADLE_MIN or newer on PATH (found ${gradle_version:-a gradle of no known version})"
else
    need "Gradle $GRADLE_MIN or newer on PATH (the build runs \"gradle assembleDebug\" in android/)"
fi

# --- library sources ----------------------------------------------------------------------------
unset_sources=()
for key in "${SOURCE_KEYS[@]}"; do
    dir=${!key:-}
    [ -z "$dir" ] && [ -f "$SOURCES_FILE" ] && dir=$(sed -n "s/^$key=//p" "$SOURCES_FILE")
    [ -n "$dir" ] && [ -d "$dir" ] || unset_sources+=("$key")
done
if [ ${#unset_sources[@]} -gt 0 ]; then
    need "the source packages of SDL2, SDL2_image, SDL2_mixer, SDL2_ttf, FreeType, Box2D, fmt and nlohmann-json (Debian: libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf freetype box2d fmtlib nlohmann-json3), unpacked with \"apt-get source\" into one folder and found with \"android/prepare-sources.sh FOLDER\"; not set: ${unset_sources[*]}"
fi

if [ ${#missing[@]} -gt 0 ]; then
    {
        echo "./run android: the Android build needs what this machine lacks:"
        printf '  - %s\n' "${missing[@]}"
        echo "Then run ./run android again. The app is for Android 7.0 (API 24) or newer, on arm64-v8a, armeabi-v7a and x86_64."
    } >&2
    exit 1
fi

# --- build ----------------------------------------------------------------------------------------
# The art and sound are made by the desktop build's tools, which run on this machine.
generated=${ARENA_GENERATED_ASSETS:-}
if [ -z "$generated" ]; then
    build_dir=${BUILD_DIR:-build}
    "$repo/run" build
    generated="$repo/$build_dir/assets"
fi
export ARENA_GENERATED_ASSETS=$generated
export ANDROID_HOME=$sdk
cd "$here"
gradle --no-daemon assembleDebug -Parena.ndkPath="$ndk" -Parena.ndkVersion="$ndk_version" \
    -Parena.cmakeVersion="$cmake_version" "$@"
echo "APK: android/app/build/outputs/apk/debug/app-debug.apk (install with: adb install -r android/app/build/outputs/apk/debug/app-debug.apk)"
