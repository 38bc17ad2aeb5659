# `./run android` on machines without (parts of) the Android toolchain says exactly what is
# missing and exits 1; with everything in place (a stand-in SDK, NDK, JDK and Gradle here) it
# hands the NDK, its version, the SDK's CMake and the generated assets to `gradle assembleDebug`.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/home ${WORK_DIR}/bin)

# Runs ./run android with only the given Android settings; sets rc and text (stdout + stderr).
function(run_android)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=ANDROID_HOME --unset=ANDROID_SDK_ROOT --unset=ANDROID_NDK_HOME
            --unset=ANDROID_NDK_ROOT --unset=ARENA_SDL2_SOURCE --unset=ARENA_SDL2_IMAGE_SOURCE
            --unset=ARENA_SDL2_MIXER_SOURCE --unset=ARENA_SDL2_TTF_SOURCE --unset=ARENA_FREETYPE_SOURCE
            --unset=ARENA_BOX2D_SOURCE --unset=ARENA_FMT_SOURCE --unset=ARENA_JSON_SOURCE
            HOME=${WORK_DIR}/home ARENA_SOURCES_FILE=${WORK_DIR}/none.properties ${ARGN}
            ${REPO}/run android
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  set(rc ${code} PARENT_SCOPE)
  set(text "${out}${err}" PARENT_SCOPE)
endfunction()

function(expect_in text)
  foreach(want IN LISTS ARGN)
    string(FIND "${text}" "${want}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "expected \"${want}\" in:\n${text}")
    endif()
  endforeach()
endfunction()

function(expect_not_in text)
  foreach(unwanted IN LISTS ARGN)
    string(FIND "${text}" "${unwanted}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "did not expect \"${unwanted}\" in:\n${text}")
    endif()
  endforeach()
endfunction()

# --- nothing at all -------------------------------------------------------------------------------
run_android()
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "expected exit status 1 without an NDK, got ${rc}:\n${text}")
endif()
expect_in("${text}" "./run android: the Android build needs what this machine lacks:"
          "set ANDROID_HOME" "set ANDROID_NDK_HOME" "\"platforms;android-34\"" "\"build-tools;34.0.0\""
          "\"cmake;3.30.5\"" "\"ndk;26.1.10909125\"" "android/prepare-sources.sh FOLDER" "apt-get source"
          "Android 7.0 (API 24)" "arm64-v8a, armeabi-v7a and x86_64")

# --- an SDK without its build tools and an old NDK ------------------------------------------------
set(sdk ${WORK_DIR}/sdk)
file(MAKE_DIRECTORY ${sdk}/platforms/android-34 ${sdk}/cmake/3.22.1)
set(old_ndk ${WORK_DIR}/ndk-25)
file(WRITE ${old_ndk}/source.properties "Pkg.Desc = Android NDK\nPkg.Revision = 25.2.9519653\n")
run_android(ANDROID_HOME=${sdk} ANDROID_NDK_HOME=${old_ndk})
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "expected exit status 1 with an old NDK, got ${rc}:\n${text}")
endif()
expect_in("${text}" "\"build-tools;34.0.0\" in ${sdk}" "\"cmake;3.30.5\" (3.25 or newer)"
          "NDK r26 or newer: ${old_ndk} is 25.2.9519653")
expect_not_in("${text}" "\"platforms;android-34\" in" "set ANDROID_HOME" "set ANDROID_NDK_HOME")

# --- everything in place --------------------------------------------------------------------------
file(MAKE_DIRECTORY ${sdk}/build-tools/34.0.0 ${sdk}/cmake/3.30.5 ${sdk}/cmake/3.31.1)
set(ndk ${WORK_DIR}/ndk-26)
file(WRITE ${ndk}/source.properties "Pkg.Desc = Android NDK\nPkg.Revision = 26.1.10909125\n")
set(sources "")
foreach(key SDL2 SDL2_IMAGE SDL2_MIXER SDL2_TTF FREETYPE BOX2D FMT JSON)
  file(MAKE_DIRECTORY ${WORK_DIR}/src/${key})
  string(APPEND sources "ARENA_${key}_SOURCE=${WORK_DIR}/src/${key}\n")
endforeach()
file(WRITE ${WORK_DIR}/sources.properties "${sources}")
file(WRITE ${WORK_DIR}/bin/gradle
     "#!/bin/sh\nif [ \"$1\" = --version ]; then echo 'Gradle 8.7'; exit 0; fi\n"
     "echo \"$PWD|$ANDROID_HOME|$ARENA_GENERATED_ASSETS|$*\" > ${WORK_DIR}/gradle-call\n")
file(WRITE ${WORK_DIR}/bin/java "#!/bin/sh\necho 'openjdk version \"17.0.15\" 2025-04-15' >&2\n")
file(CHMOD ${WORK_DIR}/bin/gradle ${WORK_DIR}/bin/java PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
run_android(ANDROID_HOME=${sdk} ANDROID_NDK_HOME=${ndk} ARENA_SOURCES_FILE=${WORK_DIR}/sources.properties
            ARENA_GENERATED_ASSETS=${GENERATED} "PATH=${WORK_DIR}/bin:$ENV{PATH}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "expected the build to run with everything in place, got ${rc}:\n${text}")
endif()
file(READ ${WORK_DIR}/gradle-call call)
expect_in("${call}" "${REPO}/android|${sdk}|${GENERATED}|"
          "assembleDebug -Parena.ndkPath=${ndk} -Parena.ndkVersion=26.1.10909125 -Parena.cmakeVersion=3.31.1")
expect_in("${text}" "android/app/build/outputs/apk/debug/app-debug.apk")
