# A game over ends an arena-sim run at once: the result line names its game time and score, and
# the frozen world is not stepped on to the end of --seconds. An input script with actions left
# keeps the run going until its last action (it may restart the game).
#   cmake -DPROGRAM=build/arena-sim -DWORK_DIR=build/sim-over -P StopsAtGameOver.cmake
file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE ${WORK_DIR}/late.txt "# one key tap long after the house has fallen\n30 tap J\n")

# case: extra arguments (comma-separated) | the least and the most frames the run may take
# (60 frames a second)
set(cases "-|1|600" "--input,${WORK_DIR}/late.txt|1800|1900")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 extra)
  list(GET fields 1 least)
  list(GET fields 2 most)
  if(extra STREQUAL "-")
    set(extra "")
  endif()
  string(REPLACE "," ";" extra "${extra}")
  execute_process(COMMAND ${PROGRAM} --scene SampleScene --clock 14401 --seconds 600 ${extra}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "arena-sim ${extra} failed (${rc}):\n${out}${err}")
  endif()
  if(NOT out MATCHES "^frames=([0-9]+) game_s=([0-9.]+) .* game_over_s=([0-9.]+) score=([0-9]+)\n$")
    message(FATAL_ERROR "arena-sim ${extra}: no game over in the result line:\n${out}")
  endif()
  set(frames ${CMAKE_MATCH_1})
  if(NOT CMAKE_MATCH_2 STREQUAL CMAKE_MATCH_3 OR CMAKE_MATCH_4 EQUAL 0)
    message(FATAL_ERROR "arena-sim ${extra}: the game over's time or score is wrong:\n${out}")
  endif()
  if(frames LESS least OR frames GREATER most)
    message(FATAL_ERROR "arena-sim ${extra}: ran ${frames} frames, expected ${least} to ${most}:\n${out}")
  endif()
endforeach()
