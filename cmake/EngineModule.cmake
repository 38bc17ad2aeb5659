# Engine modules and the check that holds includes to their order.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# Fails the build of `target` when one of the files after it breaks the module rules of
# tools/check-includes (the check runs again only when one of them changes).
function(arena_check_includes target)
  set(stamp ${PROJECT_BINARY_DIR}/include-checks/${target}.ok)
  add_custom_command(OUTPUT ${stamp}
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/check-includes ${ARGN}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${ARGN} ${PROJECT_SOURCE_DIR}/tools/check-includes ${PROJECT_SOURCE_DIR}/CMakeLists.txt
    COMMENT "Checking the includes of ${target}"
    VERBATIM)
  add_custom_target(${target}_includes DEPENDS ${stamp})
  add_dependencies(${target} ${target}_includes)
endfunction()

# One library per engine module: engine_<NAME> from engine/<NAME>/*.cpp.
#
#   arena_engine_module(NAME ui DEPS scene input render text platform
#                       PUBLIC_LIBS ... PRIVATE_LIBS ...)
#
# DEPS are the engine modules this one builds on; they must be declared before it, so the
# modules form one order. A module links only what it names, and its includes are checked
# against the same calls: "engine/<module>/..." of itself or of a module below it, nothing else.
# Every module has the repository root as its include root, so an include always names its
# module. arena_engine links every module.
function(arena_engine_module)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "NAME" "DEPS;PUBLIC_LIBS;PRIVATE_LIBS")
  set(target engine_${ARG_NAME})
  foreach(dep IN LISTS ARG_DEPS)
    if(NOT TARGET engine_${dep})
      message(FATAL_ERROR "engine module ${ARG_NAME}: ${dep} must be declared before it")
    endif()
  endforeach()

  set(dir ${PROJECT_SOURCE_DIR}/engine/${ARG_NAME})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  list(TRANSFORM ARG_DEPS PREPEND engine_)
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  # On top of the project's warnings: the engine's polymorphic classes keep virtual destructors,
  # and an override never hides an overload of the base.
  target_compile_options(${target} PRIVATE -Wnon-virtual-dtor -Woverloaded-virtual)
  arena_check_includes(${target} ${sources} ${headers})

  target_link_libraries(arena_engine INTERFACE ${target})
  set_property(GLOBAL APPEND PROPERTY ARENA_ENGINE_MODULES ${target})
endfunction()
