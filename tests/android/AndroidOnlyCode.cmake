# The code behind `#ifdef __ANDROID__` is never built on the desktop; compiling it for syntax with
# the macro set, against the desktop's SDL headers (which then declare SDL's Android calls),
# catches a typo or a missing include there before an NDK ever sees it.
string(REPLACE "|" ";" files "${FILES}")
string(REPLACE "|" ";" includes "${INCLUDES}")
set(flags -std=c++20 -fsyntax-only -D__ANDROID__ -Wall -Wextra -Wpedantic -Wshadow -Werror)
foreach(dir IN LISTS includes)
  list(APPEND flags -I${dir})
endforeach()
set(failed "")
foreach(file IN LISTS files)
  file(READ ${file} source)
  string(FIND "${source}" "__ANDROID__" android_only)
  if(android_only EQUAL -1 AND NOT file MATCHES "/engine/platform/Platform.cpp$")
    continue()  # the desktop build compiles it as it is
  endif()
  execute_process(COMMAND ${COMPILER} ${flags} ${file} RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    string(APPEND failed "${file}:\n${err}\n")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "the Android-only code does not compile:\n${failed}")
endif()
