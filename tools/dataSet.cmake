# The data set: included from game/shell/CMakeLists.txt, which makes the
# program `roadwright`, so that the build folder below is the program's.
# data/ is copied to Data/ beside the executable, again
# whenever a file in it changes. The list of files goes into a manifest that
# is rewritten only when the list changes, so that adding, removing or
# renaming a file also copies again (CONFIGURE_DEPENDS re-globs on build).
file(GLOB_RECURSE data_files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/data/*")
set(data_manifest "${CMAKE_CURRENT_BINARY_DIR}/data-manifest.txt")
string(REPLACE ";" "\n" data_list "${data_files}")
file(CONFIGURE OUTPUT "${data_manifest}" CONTENT "${data_list}\n")
set(data_stamp "${CMAKE_CURRENT_BINARY_DIR}/Data.stamp")
add_custom_command(
  OUTPUT "${data_stamp}"
  COMMAND "${CMAKE_COMMAND}" -E rm -rf "${CMAKE_CURRENT_BINARY_DIR}/Data"
  COMMAND "${CMAKE_COMMAND}" -E copy_directory "${PROJECT_SOURCE_DIR}/data" "${CMAKE_CURRENT_BINARY_DIR}/Data"
  COMMAND "${CMAKE_COMMAND}" -E touch "${data_stamp}"
  DEPENDS ${data_files} "${data_manifest}"
  COMMENT "Copying data/ to Data/ beside the executable"
  VERBATIM)
add_custom_target(roadwright_data ALL DEPENDS "${data_stamp}")
add_dependencies(roadwright roadwright_data)

# The sample set's sounds, synthesised by our own generator.
include(${PROJECT_SOURCE_DIR}/tools/soundGen.cmake)

# The sample set's mesh and animation, written by our own generator.
include(${PROJECT_SOURCE_DIR}/tools/meshGen.cmake)

# The SVG art rendered into Data/, with the JNG maker it uses.
include(${PROJECT_SOURCE_DIR}/tools/art.cmake)

# The bitmap fonts, made from a system font by our own generator.
include(${PROJECT_SOURCE_DIR}/tools/fontGen.cmake)
