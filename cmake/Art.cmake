# Sprites are drawn as SVG in assets/Art and rasterised at build time into the generated assets.
# assets/Art/manifest.txt is the one list of them ("Name width height"); each Name.svg becomes
# Images/Name.png and assets/Images/Name.sprite.json is copied beside it, so the sprite key is
# "Images/Name" whichever folder the asset database finds it in.

if(NOT ARENA_GENERATED_ASSETS)
  message(FATAL_ERROR "Art.cmake needs ARENA_GENERATED_ASSETS, the folder the build writes assets to")
endif()

find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert was not found; it rasterises the game's art. "
                      "Install the package librsvg2-bin (apt-get install librsvg2-bin).")
endif()

set(ART_SOURCE_DIR ${CMAKE_SOURCE_DIR}/assets/Art)
set(ART_SIDE_DIR ${CMAKE_SOURCE_DIR}/assets/Images)
set(ART_MANIFEST ${ART_SOURCE_DIR}/manifest.txt)
set(ART_OUTPUT_DIR ${ARENA_GENERATED_ASSETS}/Images)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ART_MANIFEST})
file(MAKE_DIRECTORY ${ART_OUTPUT_DIR})

file(STRINGS ${ART_MANIFEST} ART_LINES)
set(ART_NAMES)
set(ART_OUTPUTS)
set(ART_LINE_NUMBER 0)
foreach(line IN LISTS ART_LINES)
  math(EXPR ART_LINE_NUMBER "${ART_LINE_NUMBER} + 1")
  string(STRIP "${line}" line)
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  if(NOT line MATCHES "^([A-Za-z0-9_]+)[ \t]+([1-9][0-9]*)[ \t]+([1-9][0-9]*)$")
    message(FATAL_ERROR "${ART_MANIFEST}:${ART_LINE_NUMBER}: expected \"Name width height\" "
                        "with positive whole pixel sizes, got \"${line}\"")
  endif()
  set(name ${CMAKE_MATCH_1})
  set(width ${CMAKE_MATCH_2})
  set(height ${CMAKE_MATCH_3})
  if(name IN_LIST ART_NAMES)
    message(FATAL_ERROR "${ART_MANIFEST}:${ART_LINE_NUMBER}: ${name} is listed twice")
  endif()
  set(svg ${ART_SOURCE_DIR}/${name}.svg)
  set(side ${ART_SIDE_DIR}/${name}.sprite.json)
  if(NOT EXISTS ${svg})
    message(FATAL_ERROR "${ART_MANIFEST}:${ART_LINE_NUMBER}: ${name} has no drawing ${svg}")
  endif()
  # Without a side file the loader would fall back to 100 pixels per unit, a size nobody chose.
  if(NOT EXISTS ${side})
    message(FATAL_ERROR "${ART_MANIFEST}:${ART_LINE_NUMBER}: ${name} has no side file ${side}")
  endif()
  list(APPEND ART_NAMES ${name})

  set(png ${ART_OUTPUT_DIR}/${name}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ART_OUTPUT_DIR}
    COMMAND ${RSVG_CONVERT} -w ${width} -h ${height} -o ${png} ${svg}
    DEPENDS ${svg}
    COMMENT "Rasterising ${name}.svg at ${width}x${height}"
    VERBATIM)
  add_custom_command(
    OUTPUT ${ART_OUTPUT_DIR}/${name}.sprite.json
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${side} ${ART_OUTPUT_DIR}/${name}.sprite.json
    DEPENDS ${side}
    VERBATIM)
  list(APPEND ART_OUTPUTS ${png} ${ART_OUTPUT_DIR}/${name}.sprite.json)
endforeach()

add_custom_target(art ALL DEPENDS ${ART_OUTPUTS})

if(ARENA_BUILD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
  add_executable(art_tests ${CMAKE_SOURCE_DIR}/tests/art/ArtTest.cpp)
  target_link_libraries(art_tests PRIVATE arena_engine PkgConfig::SDL2 GTest::gtest_main)
  target_compile_definitions(art_tests PRIVATE ART_MANIFEST="${ART_MANIFEST}"
                                               ART_SOURCE_DIR="${ART_SOURCE_DIR}"
                                               ART_OUTPUT_DIR="${ART_OUTPUT_DIR}")
  add_dependencies(art_tests art)
  gtest_discover_tests(art_tests DISCOVERY_TIMEOUT 60)
endif()
