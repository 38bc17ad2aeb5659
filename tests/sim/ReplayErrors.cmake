# A replay of another build or format version, a cut or changed file, or a file that is not a
# replay: PROGRAM (arena-sim, or arena with -DWINDOW=1) says what is wrong and exits with code 2.
# SIM records the good replay the faulty ones are made from.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(good "${WORK_DIR}/good.replay")
execute_process(COMMAND ${SIM} --scene SampleScene --seconds 1 --record ${good} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the recording run failed (${rc})")
endif()

# Byte offsets of the file: an 8-byte mark, the 4-byte version, then the build id's length and text.
function(faulty name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "CUT;AT;BYTE;TEXT" "")
  set(file "${WORK_DIR}/${name}.replay")
  if(ARG_TEXT)
    file(WRITE "${file}" "${ARG_TEXT}")
  elseif(ARG_CUT)
    execute_process(COMMAND head -c ${ARG_CUT} ${good} OUTPUT_FILE ${file})
  else()
    file(COPY_FILE ${good} ${file})
    execute_process(COMMAND sh -c "printf '${ARG_BYTE}' | dd of='${file}' bs=1 seek=${ARG_AT} conv=notrunc 2>/dev/null")
  endif()
endfunction()

faulty(text TEXT "0.5 down J\n")
faulty(cut CUT 40)
faulty(version AT 8 BYTE "\\007")
faulty(build AT 14 BYTE "z")
faulty(changed AT 60 BYTE "\\377")

set(cases
  "text|not a replay"
  "cut|truncated replay"
  "version|replay format version 7: this build reads version 1"
  "build|replay recorded by build [0-9a-f]*z[0-9a-f]*: this is build [0-9a-f]+"
  "changed|corrupt replay")
set(env)
if(WINDOW)
  set(env ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy)
endif()
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 name)
  list(GET parts 1 says)
  execute_process(COMMAND ${env} ${PROGRAM} --replay "${WORK_DIR}/${name}.replay"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
  if(NOT rc EQUAL 2)
    message(FATAL_ERROR "${name}: expected exit code 2, got ${rc}:\n${out}${err}")
  endif()
  if(NOT err MATCHES "${says}")
    message(FATAL_ERROR "${name}: the message does not say \"${says}\":\n${err}")
  endif()
  if(NOT err MATCHES "${name}.replay")
    message(FATAL_ERROR "${name}: the message does not name the file:\n${err}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
