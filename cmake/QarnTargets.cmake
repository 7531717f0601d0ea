# qarn_add_sources([EXCEPT FILE...]): adds every .cpp of the calling folder (not its
# sub-folders) to qarn_game, but the files named after EXCEPT (a program's entry point).
function(qarn_add_sources)
  cmake_parse_arguments(PARSE_ARGV 0 _arg "" "" "EXCEPT")
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(_except IN LISTS _arg_EXCEPT)
    list(REMOVE_ITEM _srcs ${CMAKE_CURRENT_SOURCE_DIR}/${_except})
  endforeach()
  if(_srcs)
    target_sources(qarn_game PRIVATE ${_srcs})
  endif()
endfunction()

# qarn_add_test_folder(NAME [PROPERTIES ...]): one GoogleTest executable from the .cpp files of
# the calling folder; the properties go to every test found in it.
function(qarn_add_test_folder name)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs} ${CMAKE_SOURCE_DIR}/tests/support/env/TestEnvironment.cpp)
  target_link_libraries(${name} PRIVATE qarn_game qarn_testsupport GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE QARN_SOURCE_DIR="${CMAKE_SOURCE_DIR}" QARN_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60 ${ARGN})
endfunction()
