# android/prepare-sources.sh over a folder laid out as `apt-get source` unpacks the packages:
# it names the newest folder of each library, links FreeType where SDL2_ttf builds it from,
# and refuses a folder that lacks what the build needs, naming it.
file(REMOVE_RECURSE ${WORK_DIR})
set(root ${WORK_DIR}/packages)
# folder | files the build needs in it, separated by commas
set(layout
    "libsdl2-2.26.5+dfsg|include/SDL.h,android-project/app/src/main/java/org/libsdl/app/SDLActivity.java"
    "libsdl2-image-2.6.3+dfsg|CMakeLists.txt,include/SDL_image.h"
    "libsdl2-mixer-2.6.2+dfsg|CMakeLists.txt,include/SDL_mixer.h"
    "libsdl2-ttf-2.20.1+dfsg|CMakeLists.txt,SDL_ttf.h"
    "freetype-2.12.1+dfsg|CMakeLists.txt,include/ft2build.h"
    "box2d-2.4.1|CMakeLists.txt,include/box2d/box2d.h"
    "fmtlib-9.1.0+ds1|CMakeLists.txt,include/fmt/format.h"
    "nlohmann-json3-3.11.2|CMakeLists.txt,single_include/nlohmann/json.hpp")
foreach(entry IN LISTS layout)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 folder)
  list(GET parts 1 files)
  string(REPLACE "," ";" files "${files}")
  foreach(f IN LISTS files)
    file(WRITE ${root}/${folder}/${f} "")
  endforeach()
endforeach()
# An older SDL unpacked beside the newer one is passed over.
file(WRITE ${root}/libsdl2-2.0.14+dfsg/include/SDL.h "")

function(prepare)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ARENA_SOURCES_FILE=${WORK_DIR}/sources.properties
                          ${REPO}/android/prepare-sources.sh ${root}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
  set(rc ${code} PARENT_SCOPE)
  set(text "${out}${err}" PARENT_SCOPE)
endfunction()

prepare()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "expected the sources to be found, got ${rc}:\n${text}")
endif()
file(READ ${WORK_DIR}/sources.properties written)
foreach(pair "SDL2|libsdl2-2.26.5+dfsg" "SDL2_IMAGE|libsdl2-image-2.6.3+dfsg" "SDL2_MIXER|libsdl2-mixer-2.6.2+dfsg"
             "SDL2_TTF|libsdl2-ttf-2.20.1+dfsg" "FREETYPE|freetype-2.12.1+dfsg" "BOX2D|box2d-2.4.1"
             "FMT|fmtlib-9.1.0+ds1" "JSON|nlohmann-json3-3.11.2")
  string(REPLACE "|" ";" kv "${pair}")
  list(GET kv 0 key)
  list(GET kv 1 folder)
  string(FIND "${written}" "ARENA_${key}_SOURCE=${root}/${folder}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "ARENA_${key}_SOURCE should be ${root}/${folder}:\n${written}")
  endif()
endforeach()
if(NOT EXISTS ${root}/libsdl2-ttf-2.20.1+dfsg/external/freetype/include/ft2build.h)
  message(FATAL_ERROR "FreeType is not linked into SDL2_ttf's external folder")
endif()

# Without SDL's Java activity the SDL folder is refused, by name and file.
file(REMOVE ${root}/libsdl2-2.26.5+dfsg/android-project/app/src/main/java/org/libsdl/app/SDLActivity.java)
file(REMOVE ${WORK_DIR}/sources.properties)
prepare()
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "expected exit status 1 without SDL's activity, got ${rc}:\n${text}")
endif()
string(FIND "${text}" "ARENA_SDL2_SOURCE: ${root}/libsdl2-2.26.5+dfsg has no android-project/app/src/main/java/org/libsdl/app/SDLActivity.java" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the message does not name the missing activity:\n${text}")
endif()
if(EXISTS ${WORK_DIR}/sources.properties)
  message(FATAL_ERROR "a refused folder must not leave a sources file behind")
endif()
