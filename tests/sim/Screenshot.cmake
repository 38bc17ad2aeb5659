# PROGRAM photographs the battle scene through its window module: a PNG of the drawn scene.
# Without a display SDL's offscreen driver draws it; where SDL has no driver that can, the test
# reports itself skipped (but a module that does not load always fails it).
set(driver)
if(NOT DEFINED ENV{DISPLAY} AND NOT DEFINED ENV{WAYLAND_DISPLAY})
  set(driver SDL_VIDEODRIVER=offscreen)
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(shot "${WORK_DIR}/shot.png")
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=dummy ${driver}
                        ${PROGRAM} --scene SampleScene --seconds 0.5 --screenshot ${shot}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 AND driver AND NOT err MATCHES "window module")
  message("no display: skipped (${err})")
  return()
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the screenshot run failed (${rc}):\n${out}${err}")
endif()
if(NOT EXISTS "${shot}")
  message(FATAL_ERROR "no screenshot was written:\n${out}${err}")
endif()
file(READ "${shot}" signature LIMIT 8 HEX)
file(SIZE "${shot}" size)
file(REMOVE_RECURSE "${WORK_DIR}")
if(NOT signature STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "the screenshot is not a PNG (starts ${signature})")
endif()
# A frame of one colour packs into a few kilobytes; the lawn, the house and the HUD take far more.
if(size LESS 30000)
  message(FATAL_ERROR "the screenshot holds almost nothing (${size} bytes): the scene was not drawn")
endif()
