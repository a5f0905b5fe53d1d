# Where the test run's emulators and test servers listen: a block of ports derived from the build
# directory, so that several build trees on one machine can test at the same time. The block lies
# below Linux's ephemeral range (32768 and up), where outgoing connections take their ports.
if(NOT DEFINED VELORA_TEST_PORT_BASE)
  string(MD5 _build_hash "${CMAKE_BINARY_DIR}")
  string(SUBSTRING "${_build_hash}" 0 4 _build_hash)
  math(EXPR _base "20000 + (0x${_build_hash} % 1500) * 8" OUTPUT_FORMAT DECIMAL)
  set(VELORA_TEST_PORT_BASE "${_base}" CACHE STRING "First of the 8 ports the test servers of this build tree use")
endif()
math(EXPR VELORA_FIRESTORE_EMULATOR_PORT "${VELORA_TEST_PORT_BASE}")
math(EXPR VELORA_AUTH_EMULATOR_PORT "${VELORA_TEST_PORT_BASE} + 1")
math(EXPR VELORA_FUNCTIONS_EMULATOR_PORT "${VELORA_TEST_PORT_BASE} + 2")
math(EXPR VELORA_EMULATOR_HUB_PORT "${VELORA_TEST_PORT_BASE} + 3")
math(EXPR VELORA_EMULATOR_LOGGING_PORT "${VELORA_TEST_PORT_BASE} + 4")
math(EXPR VELORA_STORAGE_SERVER_PORT "${VELORA_TEST_PORT_BASE} + 5")
# A Firestore emulator that one test stops and starts again by itself.
math(EXPR VELORA_OUTAGE_EMULATOR_PORT "${VELORA_TEST_PORT_BASE} + 6")
set(VELORA_FIRESTORE_EMULATOR_STATE "${CMAKE_BINARY_DIR}/emulators")
