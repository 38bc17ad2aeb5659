# PROGRAM photographs the battle scene as a phone of SIZE (WxH) shows it: the PNG has the phone's
# pixels, whatever the display's size. Skipped where SDL has no driver that can draw.
set(driver)
if(NOT DEFINED ENV{DISPLAY} AND NOT DEFINED ENV{WAYLAND_DISPLAY})
  set(driver SDL_VIDEODRIVER=offscreen)
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(shot "${WORK_DIR}/phone.png")
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=dummy ${driver}
                        ${PROGRAM} --phone ${SIZE} --scene SampleScene --seconds 0.5 --screenshot ${shot}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 AND driver AND NOT err MATCHES "window module")
  message("no display: skipped (${err})")
  return()
endif()
if(NOT rc EQUAL 0 OR NOT EXISTS "${shot}")
  message(FATAL_ERROR "the phone screenshot run failed (${rc}):\n${out}${err}")
endif()
# The PNG header: signature, then the IHDR chunk with width and height as 4-byte big-endian.
file(READ "${shot}" header LIMIT 24 HEX)
file(REMOVE_RECURSE "${WORK_DIR}")
string(SUBSTRING "${header}" 32 8 width_hex)
string(SUBSTRING "${header}" 40 8 height_hex)
math(EXPR width "0x${width_hex}")
math(EXPR height "0x${height_hex}")
if(NOT "${width}x${height}" STREQUAL "${SIZE}")
  message(FATAL_ERROR "the screenshot is ${width}x${height}, not the phone's ${SIZE}")
endif()
