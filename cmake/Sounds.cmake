# Sound effects and music are synthesised at build time from the recipes in assets/Audio.

set(SOUNDGEN_DIR ${CMAKE_SOURCE_DIR}/tools/soundgen)
set(SOUNDGEN_SOURCES
  ${SOUNDGEN_DIR}/Analysis.cpp
  ${SOUNDGEN_DIR}/Biquad.cpp
  ${SOUNDGEN_DIR}/Cli.cpp
  ${SOUNDGEN_DIR}/FeedbackDelay.cpp
  ${SOUNDGEN_DIR}/JsonFields.cpp
  ${SOUNDGEN_DIR}/Mastering.cpp
  ${SOUNDGEN_DIR}/RecipeParser.cpp
  ${SOUNDGEN_DIR}/Renderer.cpp
  ${SOUNDGEN_DIR}/Reverb.cpp
  ${SOUNDGEN_DIR}/Score.cpp
  ${SOUNDGEN_DIR}/Synth.cpp
  ${SOUNDGEN_DIR}/Wav.cpp)
set(SOUND_RECIPES ${CMAKE_SOURCE_DIR}/assets/Audio/sounds.json)
set(SOUND_COUNT 39)

add_executable(soundgen ${SOUNDGEN_SOURCES} ${SOUNDGEN_DIR}/main.cpp)
target_include_directories(soundgen PRIVATE ${CMAKE_SOURCE_DIR}/tools)
target_link_libraries(soundgen PRIVATE nlohmann_json::nlohmann_json)

set(SOUND_OUTPUTS)
math(EXPR SOUND_LAST "${SOUND_COUNT} - 1")
foreach(index RANGE 0 ${SOUND_LAST})
  if(index LESS 10)
    set(index "0${index}")
  endif()
  list(APPEND SOUND_OUTPUTS ${ARENA_GENERATED_ASSETS}/Audio/sfx${index}.wav)
endforeach()
list(APPEND SOUND_OUTPUTS ${ARENA_GENERATED_ASSETS}/Audio/music.wav)

add_custom_command(
  OUTPUT ${SOUND_OUTPUTS}
  COMMAND soundgen ${SOUND_RECIPES} ${ARENA_GENERATED_ASSETS}/Audio
  DEPENDS soundgen ${SOUND_RECIPES}
  COMMENT "Synthesising sound effects and music"
  VERBATIM)
# The title screen's sounds live apart from the battle's indexed catalogue, in Audio/Title.
set(TITLE_SOUND_RECIPES ${CMAKE_SOURCE_DIR}/assets/Audio/title.json)
set(TITLE_SOUND_OUTPUTS)
foreach(index 00 01 02)
  list(APPEND TITLE_SOUND_OUTPUTS ${ARENA_GENERATED_ASSETS}/Audio/Title/sfx${index}.wav)
endforeach()
add_custom_command(
  OUTPUT ${TITLE_SOUND_OUTPUTS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ARENA_GENERATED_ASSETS}/Audio/Title
  COMMAND soundgen ${TITLE_SOUND_RECIPES} ${ARENA_GENERATED_ASSETS}/Audio/Title
  DEPENDS soundgen ${TITLE_SOUND_RECIPES}
  COMMENT "Synthesising the title screen's sounds"
  VERBATIM)
add_custom_target(sounds ALL DEPENDS ${SOUND_OUTPUTS} ${TITLE_SOUND_OUTPUTS})

if(ARENA_BUILD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
  add_executable(soundgen_tests ${CMAKE_SOURCE_DIR}/tests/soundgen/SoundgenTest.cpp ${SOUNDGEN_SOURCES})
  target_include_directories(soundgen_tests PRIVATE ${CMAKE_SOURCE_DIR}/tools)
  target_link_libraries(soundgen_tests PRIVATE nlohmann_json::nlohmann_json GTest::gtest_main)
  target_compile_definitions(soundgen_tests PRIVATE SOUNDGEN_RECIPES="${SOUND_RECIPES}"
                                                    SOUNDGEN_COUNT=${SOUND_COUNT})
  gtest_discover_tests(soundgen_tests DISCOVERY_TIMEOUT 60)
endif()
