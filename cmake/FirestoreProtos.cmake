# The Firestore v1 messages, generated at build time from the protos of a pinned npm package
# (fetched by scripts/setup.sh). Defines velora_firestore_protos; stops the configuration, naming
# what to install, when something it needs is missing.
set(VELORA_FIRESTORE_PROTOS_PACKAGE "${PROJECT_SOURCE_DIR}/third_party/npm-pack/google-cloud-firestore-8.7.1.tgz"
    CACHE FILEPATH "npm tarball of @google-cloud/firestore holding build/protos")

find_package(Protobuf)
if(NOT EXISTS "${VELORA_FIRESTORE_PROTOS_PACKAGE}")
  velora_firebase_missing("${VELORA_FIRESTORE_PROTOS_PACKAGE} is missing: run scripts/setup.sh")
endif()
if(NOT Protobuf_FOUND OR NOT TARGET protobuf::protoc)
  velora_firebase_missing("protobuf was not found: install the Debian packages libprotobuf-dev and protobuf-compiler")
endif()

set(_proto_root "${CMAKE_BINARY_DIR}/firestore-protos")
set(_proto_src "${_proto_root}/package/build/protos")
set(_proto_gen "${_proto_root}/gen")
set(_proto_files
  google/firestore/v1/aggregation_result.proto
  google/firestore/v1/bloom_filter.proto
  google/firestore/v1/common.proto
  google/firestore/v1/document.proto
  google/firestore/v1/explain_stats.proto
  google/firestore/v1/firestore.proto
  google/firestore/v1/pipeline.proto
  google/firestore/v1/query.proto
  google/firestore/v1/query_profile.proto
  google/firestore/v1/write.proto
  google/api/annotations.proto
  google/api/client.proto
  google/api/field_behavior.proto
  google/api/http.proto
  google/api/launch_stage.proto
  google/api/routing.proto
  google/rpc/status.proto
  google/type/latlng.proto
)

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${VELORA_FIRESTORE_PROTOS_PACKAGE}")
file(SHA256 "${VELORA_FIRESTORE_PROTOS_PACKAGE}" _package_hash)
if(NOT EXISTS "${_proto_root}/.extracted" OR NOT "${_package_hash}" STREQUAL "${VELORA_FIRESTORE_PROTOS_EXTRACTED}")
  file(REMOVE_RECURSE "${_proto_root}/package")
  set(_patterns)
  foreach(_file IN LISTS _proto_files)
    list(APPEND _patterns "package/build/protos/${_file}")
  endforeach()
  file(ARCHIVE_EXTRACT INPUT "${VELORA_FIRESTORE_PROTOS_PACKAGE}" DESTINATION "${_proto_root}" PATTERNS ${_patterns})
  file(TOUCH "${_proto_root}/.extracted")
  set(VELORA_FIRESTORE_PROTOS_EXTRACTED "${_package_hash}" CACHE INTERNAL "")
endif()
foreach(_file IN LISTS _proto_files)
  if(NOT EXISTS "${_proto_src}/${_file}")
    velora_firebase_missing("${_file} is not in ${VELORA_FIRESTORE_PROTOS_PACKAGE}")
  endif()
endforeach()

set(_generated)
set(_inputs)
foreach(_file IN LISTS _proto_files)
  string(REGEX REPLACE "\\.proto$" "" _stem "${_file}")
  list(APPEND _generated "${_proto_gen}/${_stem}.pb.cc" "${_proto_gen}/${_stem}.pb.h")
  list(APPEND _inputs "${_proto_src}/${_file}")
endforeach()
add_custom_command(
  OUTPUT ${_generated}
  COMMAND ${CMAKE_COMMAND} -E make_directory "${_proto_gen}"
  COMMAND protobuf::protoc -I "${_proto_src}" -I "${Protobuf_INCLUDE_DIRS}" --cpp_out "${_proto_gen}" ${_proto_files}
  DEPENDS ${_inputs} protobuf::protoc
  COMMENT "Generating the Firestore v1 messages"
  VERBATIM)

add_library(velora_firestore_protos STATIC ${_generated})
set_target_properties(velora_firestore_protos PROPERTIES AUTOMOC OFF CXX_COMPILER_LAUNCHER "${CMAKE_CXX_COMPILER_LAUNCHER}")
target_compile_options(velora_firestore_protos PRIVATE -w)
target_include_directories(velora_firestore_protos SYSTEM PUBLIC "${_proto_gen}")
target_link_libraries(velora_firestore_protos PUBLIC protobuf::libprotobuf)
