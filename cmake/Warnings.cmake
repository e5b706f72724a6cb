# vardex_warnings(target): the warning set every target of ours builds with.
function(vardex_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
    -Wno-sign-conversion)
endfunction()

# vardex_core_library(name SOURCES...): a core layer. Core layers never see Qt; the include
# root is src/, so headers are named by layer ("device/command_protocol.h").
function(vardex_core_library name)
  if(ARGN)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC Threads::Threads)
    vardex_warnings(${name})
  else()
    # A layer still without sources: headers only.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE Threads::Threads)
  endif()
endfunction()

# vardex_core_link(name deps...): what a core layer may use.
function(vardex_core_link name)
  get_target_property(type ${name} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${name} INTERFACE ${ARGN})
  else()
    target_link_libraries(${name} PUBLIC ${ARGN})
  endif()
endfunction()
