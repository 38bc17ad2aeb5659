# The sweep runs PROGRAM for each seed, writes the CSV of summaries and the survival chart, and
# prints the percentiles; the report plotter draws both charts of a report it wrote.
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND ${PYTHON} ${SOURCE_DIR}/tools/sweep --sim ${PROGRAM} --seeds 1-3 --jobs 3
                        --out ${WORK_DIR} --seconds 20
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the sweep failed (${rc}):\n${out}${err}")
endif()
if(NOT out MATCHES "survival s: median 20\\.0, p10 20\\.0, p90 20\\.0")
  message(FATAL_ERROR "no percentiles in the sweep's output:\n${out}")
endif()
file(STRINGS "${WORK_DIR}/sweep.csv" rows)
list(LENGTH rows count)
if(NOT count EQUAL 4)
  message(FATAL_ERROR "expected a header and three seeds in sweep.csv, found ${count} lines")
endif()
execute_process(COMMAND ${PYTHON} ${SOURCE_DIR}/tools/plot-report ${WORK_DIR}/reports/seed-1.json
                        ${WORK_DIR}/reports/seed-2.json --out ${WORK_DIR}/charts
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "plot-report failed (${rc}):\n${out}${err}")
endif()
foreach(png ${WORK_DIR}/survival.png ${WORK_DIR}/charts/timeline.png ${WORK_DIR}/charts/kills.png)
  file(READ "${png}" signature LIMIT 8 HEX)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "${png} is not a PNG")
  endif()
endforeach()
execute_process(COMMAND ${PYTHON} ${SOURCE_DIR}/tools/plot-report ${WORK_DIR}/sweep.csv
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "plot-report: ")
  message(FATAL_ERROR "a file that is not a report should be refused with a message (${rc}): ${err}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
