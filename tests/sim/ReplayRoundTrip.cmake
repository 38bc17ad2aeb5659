# SIM records a whole scripted battle (tests/sim/replay-battle.input: cards, pickups, plants, a
# pause, a defeat and the quick restart) and plays the recording back: the same world hash
# every second, the same final hash and the same result line (but for the wall-clock time).
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(replay "${WORK_DIR}/battle.replay")
execute_process(COMMAND ${SIM} --scene SampleScene --seconds 40 --seed 21 --sun 100000
                        --input ${SCRIPT} --record ${replay} --hash
                RESULT_VARIABLE rc OUTPUT_VARIABLE recorded ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the recording run failed (${rc}):\n${recorded}${err}")
endif()
execute_process(COMMAND ${SIM} --replay ${replay} --hash
                RESULT_VARIABLE rc OUTPUT_VARIABLE replayed ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the replay failed (${rc}):\n${replayed}${err}")
endif()
string(REGEX MATCHALL "hash [0-9a-z]+ [0-9a-f]+" hashes "${recorded}")
list(LENGTH hashes count)
if(count LESS 41)
  message(FATAL_ERROR "expected a hash for each of 40 seconds and the end, got ${count}:\n${recorded}")
endif()
string(REGEX REPLACE "wall_s=[0-9.]+" "wall_s=" recorded "${recorded}")
string(REGEX REPLACE "wall_s=[0-9.]+" "wall_s=" replayed "${replayed}")
if(NOT recorded STREQUAL replayed)
  message(FATAL_ERROR "the replay went another way.\nrecorded:\n${recorded}\nreplayed:\n${replayed}")
endif()
# The recording is compact: a few bytes for each frame where input changed, not one per frame.
file(SIZE "${replay}" size)
if(size GREATER 4000)
  message(FATAL_ERROR "a 2400-frame recording of a short script takes ${size} bytes")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
