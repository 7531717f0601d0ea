# qarn_add_sources(): adds every .cpp of the calling folder (not its sub-folders) to qarn_game.
function(qarn_add_sources)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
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
