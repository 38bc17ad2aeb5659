#!/usr/bin/env bash
# Finds the source folders of the libraries the Android build compiles and writes them into
# android/sources.properties, which the Gradle build reads. Nothing is downloaded here or during
# the build: the folders come from Debian's source packages unpacked into one folder, e.g.
#
#   mkdir ~/arena-sources && cd ~/arena-sources
#   apt-get source libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf freetype box2d fmtlib nlohmann-json3
#   android/prepare-sources.sh ~/arena-sources
#
# (apt-get source needs "deb-src" lines in the apt sources.) ARENA_SDL2_SOURCE and the other
# variables written to the file name a folder directly instead of the search.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${ARENA_SOURCES_FILE:-$here/sources.properties}

if [ $# -ne 1 ] || [ ! -d "$1" ]; then
    sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//' >&2
    echo "usage: android/prepare-sources.sh FOLDER" >&2
    exit 2
fi
folder=$(cd "$1" && pwd)

# key | folder name pattern (as apt-get source unpacks it) | files that prove it is that source
LIBRARIES=(
    "ARENA_SDL2_SOURCE|libsdl2-[0-9]*|include/SDL.h android-project/app/src/main/java/org/libsdl/app/SDLActivity.java"
    "ARENA_SDL2_IMAGE_SOURCE|libsdl2-image-[0-9]*|CMakeLists.txt include/SDL_image.h"
    "ARENA_SDL2_MIXER_SOURCE|libsdl2-mixer-[0-9]*|CMakeLists.txt include/SDL_mixer.h"
    "ARENA_SDL2_TTF_SOURCE|libsdl2-ttf-[0-9]*|CMakeLists.txt SDL_ttf.h"
    "ARENA_FREETYPE_SOURCE|freetype-[0-9]*|CMakeLists.txt include/ft2build.h"
    "ARENA_BOX2D_SOURCE|box2d-[0-9]*|CMakeLists.txt include/box2d/box2d.h"
    "ARENA_FMT_SOURCE|fmtlib-[0-9]*|CMakeLists.txt include/fmt/format.h"
    "ARENA_JSON_SOURCE|nlohmann-json3-[0-9]*|CMakeLists.txt single_include/nlohmann/json.hpp"
)

missing=()
lines=()
for entry in "${LIBRARIES[@]}"; do
    IFS='|' read -r key pattern proofs <<<"$entry"
    dir=${!key:-}
    if [ -z "$dir" ]; then
        # The newest unpacked version when there are several.
        dir=$(find "$folder" -mindepth 1 -maxdepth 1 -type d -name "$pattern" | sort -V | tail -n 1)
    fi
    ok=1
    [ -n "$dir" ] && [ -d "$dir" ] || ok=0
    if [ $ok = 1 ]; then
        for proof in $proofs; do [ -e "$dir/$proof" ] || { ok=0; missing+=("$key: $dir has no $proof"); }; done
    else
        missing+=("$key: no folder $pattern in $folder")
    fi
    [ $ok = 1 ] && lines+=("$key=$(cd "$dir" && pwd)")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "android/prepare-sources.sh: some sources are missing:" >&2
    printf '  - %s\n' "${missing[@]}" >&2
    echo "Unpack them into $folder with apt-get source (see the top of this script), or name a folder" >&2
    echo "with the environment variable of its key." >&2
    exit 1
fi

# SDL2_ttf builds the FreeType it finds in its own external/ folder, which the Debian source
# leaves out: the FreeType source is linked there.
ttf=$(printf '%s\n' "${lines[@]}" | sed -n 's/^ARENA_SDL2_TTF_SOURCE=//p')
freetype=$(printf '%s\n' "${lines[@]}" | sed -n 's/^ARENA_FREETYPE_SOURCE=//p')
mkdir -p "$ttf/external"
if [ ! -e "$ttf/external/freetype/CMakeLists.txt" ]; then
    rm -rf "$ttf/external/freetype"
    ln -s "$freetype" "$ttf/external/freetype"
fi

{
    echo "# Written by android/prepare-sources.sh; read by android/app/build.gradle."
    printf '%s\n' "${lines[@]}"
} >"$out"
echo "Source folders written to $out:"
printf '  %s\n' "${lines[@]}"
