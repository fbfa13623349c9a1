# The Swiss Ephemeris of Debian's libswe-dev: its static library and its header.
#
#   SwissEphemeris::swe   the library as Debian ships it (day numbers, no file access needed)
#   swisseph_routed_library(NAME SYMBOL)
#                         makes the imported target NAME: a copy of the library, made at build
#                         time, whose calls of fopen call SYMBOL instead (same signature)

find_path(SwissEphemeris_INCLUDE_DIR swephexp.h)
find_library(SwissEphemeris_LIBRARY NAMES libswe.a)
find_program(SwissEphemeris_OBJCOPY NAMES objcopy)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(SwissEphemeris
  REQUIRED_VARS SwissEphemeris_LIBRARY SwissEphemeris_INCLUDE_DIR SwissEphemeris_OBJCOPY)

if(SwissEphemeris_FOUND AND NOT TARGET SwissEphemeris::swe)
  add_library(SwissEphemeris::swe STATIC IMPORTED GLOBAL)
  set_target_properties(SwissEphemeris::swe PROPERTIES
    IMPORTED_LOCATION ${SwissEphemeris_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${SwissEphemeris_INCLUDE_DIR}
    INTERFACE_LINK_LIBRARIES "m;${CMAKE_DL_LIBS}")
endif()

function(swisseph_routed_library name symbol)
  set(output ${CMAKE_BINARY_DIR}/swisseph/libswe-routed.a)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/swisseph
    COMMAND ${SwissEphemeris_OBJCOPY} --redefine-sym fopen=${symbol}
            ${SwissEphemeris_LIBRARY} ${output}
    DEPENDS ${SwissEphemeris_LIBRARY}
    COMMENT "Routing the file opening of libswe.a to ${symbol}"
    VERBATIM)
  add_custom_target(${name}_copy DEPENDS ${output})
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    IMPORTED_LOCATION ${output}
    INTERFACE_INCLUDE_DIRECTORIES ${SwissEphemeris_INCLUDE_DIR}
    INTERFACE_LINK_LIBRARIES "m;${CMAKE_DL_LIBS}")
  add_dependencies(${name} ${name}_copy)
endfunction()
