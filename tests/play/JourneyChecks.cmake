# The whole-game checks over the traces of every journey of this folder (check-journeys.sh):
# play.coverage.scenes fails for a registered scene no journey enters, play.coverage.names for
# a name a journey looked up and did not find that missing-names.txt does not allow. They
# require the fixture every journey sets up, so they run after all of them (and a run of
# either alone runs the journeys first). Declared when the folder's file is done, so every
# qarn_key_journey of it is known.
function(qarn_journey_checks)
  get_property(journeys DIRECTORY PROPERTY QARN_KEY_JOURNEYS)
  foreach(check scenes names)
    add_test(NAME play.coverage.${check}
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/check-journeys.sh ${check} ${CMAKE_SOURCE_DIR}/app/main/SceneRegistry.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/missing-names.txt $<TARGET_FILE:qarn_tests_play> ${CMAKE_CURRENT_BINARY_DIR}
        ${journeys})
    set_tests_properties(play.coverage.${check} PROPERTIES FIXTURES_REQUIRED play-journeys SKIP_RETURN_CODE 77)
  endforeach()
endfunction()
cmake_language(DEFER CALL qarn_journey_checks)

# The checks' own cases, on a made-up folder.
add_test(NAME play.coverage.checker
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/check-journeys-test.sh ${CMAKE_CURRENT_SOURCE_DIR}/check-journeys.sh)
