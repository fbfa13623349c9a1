# Helpers shared by the module CMakeLists files.

# velmora_module(NAME) builds a static library from the .cpp files beside the
# calling CMakeLists.txt; headers are included as "<module>/<File>.h".
function(velmora_module name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# velmora_module_tests(MODULE LIBS...) makes one test program per tests/*Test.cpp,
# each linked with the shared test main that gives it a fresh home folder.
function(velmora_module_tests module)
  if(NOT VELMORA_TESTS)
    return()
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*Test.cpp)
  foreach(test_source ${tests})
    get_filename_component(test_name ${test_source} NAME_WE)
    set(target ${module}_${test_name})
    add_executable(${target} ${test_source})
    target_link_libraries(${target} PRIVATE ${ARGN} velmora_testmain)
    target_compile_definitions(${target} PRIVATE
      VELMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      VELMORA_BINARY_DIR="${CMAKE_BINARY_DIR}")
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS ${module})
  endforeach()
endfunction()
