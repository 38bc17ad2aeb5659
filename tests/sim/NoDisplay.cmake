# The game started without a display stops at once with a message saying so, instead of drawing
# into an invisible off-screen window.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER
                        "${PROGRAM}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "expected exit status 1 without a display, got ${rc}:\n${out}${err}")
endif()
if(NOT err MATCHES "arena: no display to open a window on")
  message(FATAL_ERROR "the message does not say that there is no display:\n${err}")
endif()
