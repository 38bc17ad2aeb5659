# The Android native build (android/CMakeLists.txt) set up over stand-in source folders that
# define the libraries' targets as their real sources do: it finds each target by the names the
# sources give it, gathers the SDL headers as the engine includes them, and adds this repository
# as a subproject whose generated files land in its own build folder and which defines the
# library the activity loads. Without an NDK at hand it is configured with the desktop's compiler
# and ANDROID set, as the NDK's toolchain sets it; the compile itself waits for an NDK.
file(REMOVE_RECURSE ${WORK_DIR})
set(src ${WORK_DIR}/src)

# name | CMake code of the stand-in | headers it ships
function(stand_in name code)
  file(WRITE ${src}/${name}/CMakeLists.txt "cmake_minimum_required(VERSION 3.16)\nproject(${name} C)\n${code}\n")
  foreach(header IN LISTS ARGN)
    file(WRITE ${src}/${name}/${header} "")
  endforeach()
endfunction()
stand_in(SDL2 "add_library(SDL2 INTERFACE)\nadd_library(SDL2::SDL2 ALIAS SDL2)" include/SDL.h include/SDL_video.h)
stand_in(SDL2_image "add_library(SDL2_image INTERFACE)\nadd_library(SDL2_image::SDL2_image-static ALIAS SDL2_image)"
         include/SDL_image.h)
stand_in(SDL2_mixer "add_library(SDL2_mixer INTERFACE)\nadd_library(SDL2_mixer::SDL2_mixer ALIAS SDL2_mixer)"
         include/SDL_mixer.h)
stand_in(SDL2_ttf "add_subdirectory(external/freetype)\nadd_library(SDL2_ttf INTERFACE)" SDL_ttf.h)
stand_in(freetype "add_library(freetype INTERFACE)" include/ft2build.h)
file(MAKE_DIRECTORY ${src}/SDL2_ttf/external)
file(CREATE_LINK ${src}/freetype ${src}/SDL2_ttf/external/freetype SYMBOLIC)
stand_in(box2d "add_library(box2d INTERFACE)")
stand_in(fmt "add_library(fmt INTERFACE)\nadd_library(fmt::fmt ALIAS fmt)")
stand_in(json "add_library(nlohmann_json INTERFACE)\nadd_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)")

set(args "")
foreach(pair SDL2|SDL2 SDL2_IMAGE|SDL2_image SDL2_MIXER|SDL2_mixer SDL2_TTF|SDL2_ttf FREETYPE|freetype BOX2D|box2d
             FMT|fmt JSON|json)
  string(REPLACE "|" ";" kv ${pair})
  list(GET kv 0 key)
  list(GET kv 1 folder)
  list(APPEND args -DARENA_${key}_SOURCE=${src}/${folder})
endforeach()

set(build ${WORK_DIR}/build)
execute_process(COMMAND ${CMAKE_COMMAND} -S ${REPO}/android -B ${build} -G "${GENERATOR}" -DANDROID=ON ${args}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the native build does not configure:\n${out}${err}")
endif()
foreach(file sdl-headers/SDL2/SDL.h sdl-headers/SDL2/SDL_video.h sdl-headers/SDL2/SDL_image.h
             sdl-headers/SDL2/SDL_mixer.h sdl-headers/SDL2/SDL_ttf.h arena/generated/SoundIds.h)
  if(NOT EXISTS ${build}/${file})
    message(FATAL_ERROR "${file} is missing from the native build folder")
  endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --target help OUTPUT_VARIABLE targets)
if(NOT targets MATCHES "(^|[\n ])main[:\n ]")
  message(FATAL_ERROR "the native build has no target main (libmain.so):\n${targets}")
endif()

# A source folder that is not given stops the configuration with the way to give it.
execute_process(COMMAND ${CMAKE_COMMAND} -S ${REPO}/android -B ${WORK_DIR}/bare -G "${GENERATOR}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(rc EQUAL 0 OR NOT err MATCHES "ARENA_SDL2_SOURCE names no source folder.*android/prepare-sources.sh FOLDER")
  message(FATAL_ERROR "expected a refusal naming ARENA_SDL2_SOURCE, got ${rc}:\n${err}")
endif()
