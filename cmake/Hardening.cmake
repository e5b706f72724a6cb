# Hardened binaries: the compile and link flags Debian's dpkg-buildflags gives with every
# hardening feature on (DEB_BUILD_MAINT_OPTIONS=hardening=+all): _FORTIFY_SOURCE, the strong stack
# protector, format checks, full RELRO and immediate binding; PIE through CMake. The stack clash
# and control-flow protections that newer dpkg releases add are added here where the compiler has
# them. Optimisation and debug flags stay with the build type, so only the hardening flags are
# taken. Sanitizer and fuzz trees turn this off (VARDEX_HARDENING=OFF): fortified functions hide
# faults the sanitizers would report, and _FORTIFY_SOURCE needs an optimised build.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

option(VARDEX_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" ON)

set(VARDEX_HARDENING_COMPILE_FLAGS "")
set(VARDEX_HARDENING_LINK_FLAGS "")
if(VARDEX_HARDENING AND NOT VARDEX_FUZZ)
  find_program(VARDEX_DPKG_BUILDFLAGS dpkg-buildflags)
  set(flags "")
  if(VARDEX_DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${VARDEX_DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
      if(status EQUAL 0)
        separate_arguments(value UNIX_COMMAND "${value}")
        list(APPEND flags ${value})
      endif()
    endforeach()
  else()
    # What dpkg-buildflags gives on Debian 12 with hardening=+all, for machines without dpkg-dev.
    set(flags -Wdate-time -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat
              -Werror=format-security -Wl,-z,relro -Wl,-z,now)
  endif()
  foreach(flag IN LISTS flags)
    if(flag MATCHES "^-Wl,")
      list(APPEND VARDEX_HARDENING_LINK_FLAGS ${flag})
    elseif(flag MATCHES "^(-D_FORTIFY_SOURCE=|-fstack-protector|-fstack-clash-protection|-fcf-protection|-Wformat|-Werror=format-security|-Wdate-time)")
      list(APPEND VARDEX_HARDENING_COMPILE_FLAGS ${flag})
    endif()
  endforeach()
  foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "VARDEX_HAS${flag}" has)
    if(NOT "${VARDEX_HARDENING_COMPILE_FLAGS}" MATCHES "${flag}")
      check_cxx_compiler_flag(${flag} ${has})
      if(${has})
        list(APPEND VARDEX_HARDENING_COMPILE_FLAGS ${flag})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES VARDEX_HARDENING_COMPILE_FLAGS)
  list(REMOVE_DUPLICATES VARDEX_HARDENING_LINK_FLAGS)
  add_compile_options(${VARDEX_HARDENING_COMPILE_FLAGS})
  add_link_options(${VARDEX_HARDENING_LINK_FLAGS})
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()
