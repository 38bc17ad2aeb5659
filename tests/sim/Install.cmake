# Installs the build into a scratch prefix, then checks what landed there and that the
# installed game answers its flags and starts on its installed assets from another folder.
file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")
file(MAKE_DIRECTORY "${WORK_DIR}/elsewhere" "${WORK_DIR}/data")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}${err}")
endif()

set(assets "${prefix}/share/arena/assets")
foreach(f bin/arena
          share/arena/assets/Scenes/Title.json share/arena/assets/Scenes/SampleScene.json
          share/arena/assets/Scenes/BuildSettings.json share/arena/assets/Templates/Player.json
          share/arena/assets/Images/TitleLogo.png share/arena/assets/Images/TitleLogo.sprite.json
          share/arena/assets/Images/background1.png share/arena/assets/Audio/sfx00.wav
          share/arena/assets/Audio/music.wav share/arena/assets/Audio/Title/sfx02.wav share/arena/assets/Physics/Layers.json
          share/applications/arena.desktop share/metainfo/arena.metainfo.xml
          share/icons/hicolor/scalable/apps/arena.svg)
  if(NOT EXISTS "${prefix}/${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
if(EXISTS "${assets}/Art")
  message(FATAL_ERROR "the SVG drawings were installed; only their rasterised images are needed")
endif()
file(READ "${prefix}/share/metainfo/arena.metainfo.xml" meta)
if(NOT meta MATCHES "version=\"${VERSION}\"")
  message(FATAL_ERROR "the metainfo does not carry the version ${VERSION}")
endif()
file(READ "${prefix}/share/applications/arena.desktop" desktop)
if(NOT desktop MATCHES "\nExec=arena\n" OR NOT desktop MATCHES "\nIcon=arena\n")
  message(FATAL_ERROR "the desktop entry does not start arena with its icon:\n${desktop}")
endif()

set(game "${prefix}/bin/arena")
function(run expect_rc expect_out)
  execute_process(COMMAND ${game} ${ARGN} WORKING_DIRECTORY "${WORK_DIR}/elsewhere"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL expect_rc OR NOT "${out}${err}" MATCHES "${expect_out}")
    message(FATAL_ERROR "arena ${ARGN}: exit ${rc} (expected ${expect_rc}), output:\n${out}${err}")
  endif()
endfunction()
run(0 "^arena ${VERSION}" --version)
run(0 "Usage: arena" --help)
run(0 "Usage: arena" -h)
run(2 "unknown option '--fly'" --fly)
run(2 "unknown option 'extra'" --version extra)

# The game itself, on SDL's dummy drivers: it keeps running until the timeout, where missing
# assets would end it at once with a message.
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
                        XDG_DATA_HOME=${WORK_DIR}/data ${game}
                WORKING_DIRECTORY "${WORK_DIR}/elsewhere" TIMEOUT 3
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc MATCHES "timeout")
  message(FATAL_ERROR "the installed game stopped (${rc}) instead of playing:\n${out}${err}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
