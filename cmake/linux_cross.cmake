# A Linux build for another processor, its tests run under the emulator that
# the toolchain file names (CMAKE_CROSSCOMPILING_EMULATOR, which CTest puts
# in front of each test program): one test per test program, since every
# start of the emulator costs time.
# The tests that start the programs themselves (beamroll-batch, sumguard,
# mzstamp) put the emulator in front of them too.
list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " beamroll_test_emulator)
add_compile_definitions(BEAMROLL_TEST_EMULATOR="${beamroll_test_emulator}")

function(beamroll_emulated_test target)
  add_test(NAME ${target} COMMAND ${target} ${ARGN} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${target} PROPERTIES TIMEOUT 600)
endfunction()
