# Runs PROGRAM with ARGS (one string, split like a shell) and fails when the dynamic loader
# loads an SDL library for it: headless programs start without the window stack.
#   cmake -DPROGRAM=build/arena-sim "-DARGS=--seconds 0" -P NoWindowLibraries.cmake
separate_arguments(args UNIX_COMMAND "${ARGS}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_DEBUG=libs ${PROGRAM} ${args}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE loader)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ${ARGS} failed (${rc}):\n${out}")
endif()
if(NOT loader MATCHES "calling init")
  message(FATAL_ERROR "the dynamic loader reported nothing: LD_DEBUG is not honoured here")
endif()
string(REGEX MATCHALL "[^\n]*libSDL2[^\n]*" sdl "${loader}")
if(sdl)
  list(GET sdl 0 first)
  message(FATAL_ERROR "${PROGRAM} loads SDL without opening a window:\n${first}")
endif()
