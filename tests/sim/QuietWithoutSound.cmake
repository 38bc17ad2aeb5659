# With no sound device the window backend says once that the game is muted, and the sound
# library's own probe reports stay off standard error.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=alsa AUDIODEV=arena-no-such-device
                        "${PROGRAM}" --seconds 0 --screenshot "${WORK_DIR}/shot.png"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
file(REMOVE_RECURSE "${WORK_DIR}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the run failed (${rc}):\n${out}${err}")
endif()
if(NOT err MATCHES "audio is muted")
  message(FATAL_ERROR "no line says the game is muted:\n${err}")
endif()
if(err MATCHES "ALSA lib")
  message(FATAL_ERROR "the sound library's reports reached standard error:\n${err}")
endif()
