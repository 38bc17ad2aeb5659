# What of the Android build can be checked without an Android toolchain: `./run android`'s
# report of what is missing and its Gradle call, the source finder, the manifest and resources,
# and the engine's Android-only code compiled against the desktop's headers.
set(android_test_dir ${PROJECT_BINARY_DIR}/android-tests)

add_test(NAME android_build_says_what_is_missing
         COMMAND ${CMAKE_COMMAND} -DREPO=${PROJECT_SOURCE_DIR} -DWORK_DIR=${android_test_dir}/missing
                 -DGENERATED=${ARENA_GENERATED_ASSETS} -P ${CMAKE_CURRENT_LIST_DIR}/RunAndroid.cmake)

add_test(NAME android_sources_are_found_in_a_source_package_folder
         COMMAND ${CMAKE_COMMAND} -DREPO=${PROJECT_SOURCE_DIR} -DWORK_DIR=${android_test_dir}/sources
                 -P ${CMAKE_CURRENT_LIST_DIR}/PrepareSources.cmake)

add_test(NAME android_native_build_configures_over_the_sources_given
         COMMAND ${CMAKE_COMMAND} -DREPO=${PROJECT_SOURCE_DIR} -DWORK_DIR=${android_test_dir}/native
                 "-DGENERATOR=${CMAKE_GENERATOR}" -P ${CMAKE_CURRENT_LIST_DIR}/NativeConfigure.cmake)

find_program(XMLLINT xmllint)
if(XMLLINT)
  file(GLOB_RECURSE android_xml CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/android/app/src/main/*.xml)
  add_test(NAME android_manifest_and_resources_are_well_formed COMMAND ${XMLLINT} --noout ${android_xml})
endif()

# The Gradle files' syntax, where Groovy is installed (Gradle itself would need the Android
# plugin to read them at all).
find_program(GROOVY groovy)
find_program(JAVA java)
if(GROOVY AND JAVA)
  get_filename_component(java_real ${JAVA} REALPATH)
  get_filename_component(java_home ${java_real} DIRECTORY)
  get_filename_component(java_home ${java_home} DIRECTORY)
  add_test(NAME android_gradle_files_parse
           COMMAND ${CMAKE_COMMAND} -E env JAVA_HOME=${java_home}
                   ${GROOVY} ${CMAKE_CURRENT_LIST_DIR}/ParseGradle.groovy ${PROJECT_SOURCE_DIR}/android/settings.gradle
                   ${PROJECT_SOURCE_DIR}/android/build.gradle ${PROJECT_SOURCE_DIR}/android/app/build.gradle)
endif()

file(GLOB android_paths CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/engine/sdl/*.cpp ${PROJECT_SOURCE_DIR}/engine/platform/*.cpp)
list(APPEND android_paths ${PROJECT_SOURCE_DIR}/game/main.cpp)
string(REPLACE ";" "|" android_paths "${android_paths}")
string(REPLACE ";" "|" sdl_includes "${SDL2_INCLUDE_DIRS}")
# Clang, as the NDK's compiler is, where it is installed.
find_program(ARENA_CLANGXX NAMES clang++)
set(android_compiler ${CMAKE_CXX_COMPILER})
if(ARENA_CLANGXX)
  set(android_compiler ${ARENA_CLANGXX})
endif()
add_test(NAME android_only_code_compiles
         COMMAND ${CMAKE_COMMAND} -DCOMPILER=${android_compiler} "-DFILES=${android_paths}"
                 "-DINCLUDES=${PROJECT_SOURCE_DIR}|${PROJECT_SOURCE_DIR}/game|${PROJECT_BINARY_DIR}/generated|${sdl_includes}"
                 -P ${CMAKE_CURRENT_LIST_DIR}/AndroidOnlyCode.cmake)
