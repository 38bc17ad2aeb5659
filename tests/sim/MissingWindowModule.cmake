# A copy of PROGRAM alone in WORK_DIR, asked for a screenshot, stops with a message naming the
# window module it could not find.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(COPY "${PROGRAM}" DESTINATION "${WORK_DIR}")
get_filename_component(name "${PROGRAM}" NAME)
execute_process(COMMAND "${WORK_DIR}/${name}" --seconds 0 --screenshot "${WORK_DIR}/shot.png"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE "${WORK_DIR}")
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "expected exit status 1 without the module, got ${rc}:\n${out}${err}")
endif()
if(NOT err MATCHES "cannot open a window: the window module arena_sdl_plugin\\.so could not be loaded from ")
  message(FATAL_ERROR "the message does not name the missing module:\n${err}")
endif()
