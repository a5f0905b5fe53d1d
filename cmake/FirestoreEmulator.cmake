# Where the test run's Firestore emulator listens: a port derived from the build directory,
# so that several build trees on one machine can test at the same time.
if(NOT DEFINED VELORA_FIRESTORE_EMULATOR_PORT)
  string(MD5 _build_hash "${CMAKE_BINARY_DIR}")
  string(SUBSTRING "${_build_hash}" 0 4 _build_hash)
  math(EXPR _port "20000 + (0x${_build_hash} % 20000)" OUTPUT_FORMAT DECIMAL)
  set(VELORA_FIRESTORE_EMULATOR_PORT "${_port}" CACHE STRING "Port of the Firestore emulator during tests")
endif()
set(VELORA_FIRESTORE_EMULATOR_STATE "${CMAKE_BINARY_DIR}/emulators")
