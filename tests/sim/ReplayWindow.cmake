# GAME records a few seconds in its window (driven by an input script, at the window's own
# uneven frame steps); SIM replays the recording headless and GAME replays it in the window:
# both print the recording's hashes. The other way round, GAME replays a SIM recording with a
# late clock, an evening hour and sun. Skipped where no window can be opened.
if(NOT DEFINED ENV{DISPLAY} AND NOT DEFINED ENV{WAYLAND_DISPLAY})
  message("no display: skipped")
  return()
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(replay "${WORK_DIR}/window.replay")
set(env ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=dummy)
execute_process(COMMAND ${env} ${GAME} --record ${replay} --input ${SCRIPT} --seconds 4 --hash
                RESULT_VARIABLE rc OUTPUT_VARIABLE recorded ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the window's recording failed (${rc}):\n${recorded}${err}")
endif()
string(REGEX MATCHALL "hash [0-9a-z]+ [0-9a-f]+" recorded "${recorded}")
list(LENGTH recorded count)
if(count LESS 5)
  message(FATAL_ERROR "expected four hashes and the end's, got:\n${recorded}")
endif()
foreach(player IN ITEMS SIM GAME)
  execute_process(COMMAND ${env} ${${player}} --replay ${replay} --hash
                  RESULT_VARIABLE rc OUTPUT_VARIABLE replayed ERROR_VARIABLE err TIMEOUT 120)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the replay by ${${player}} failed (${rc}):\n${replayed}${err}")
  endif()
  string(REGEX MATCHALL "hash [0-9a-z]+ [0-9a-f]+" replayed "${replayed}")
  if(NOT replayed STREQUAL recorded)
    message(FATAL_ERROR "${${player}} replayed another run.\nrecorded: ${recorded}\nreplayed: ${replayed}")
  endif()
endforeach()

set(sim_replay "${WORK_DIR}/sim.replay")
execute_process(COMMAND ${SIM} --scene SampleScene --seconds 6 --seed 4 --clock 60 --hour 20 --sun 5000
                        --input ${SCRIPT} --record ${sim_replay} --hash
                RESULT_VARIABLE rc OUTPUT_VARIABLE recorded ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the headless recording failed (${rc}):\n${recorded}${err}")
endif()
string(REGEX MATCHALL "hash [0-9a-z]+ [0-9a-f]+" recorded "${recorded}")
execute_process(COMMAND ${env} ${GAME} --replay ${sim_replay} --hash
                RESULT_VARIABLE rc OUTPUT_VARIABLE replayed ERROR_VARIABLE err TIMEOUT 120)
string(REGEX MATCHALL "hash [0-9a-z]+ [0-9a-f]+" replayed "${replayed}")
if(NOT rc EQUAL 0 OR NOT replayed STREQUAL recorded)
  message(FATAL_ERROR "the window replayed a headless run another way (${rc}).\n"
                      "recorded: ${recorded}\nreplayed: ${replayed}\n${err}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
