# The step that writes the sample set's mesh and its animation into
# Data/Meshes beside the executable, with the generator it runs. Included
# from game/shell after the data copy, whose stamp and folder it uses; it
# runs again after every copy, which empties Data/.
add_executable(rw_meshgen "${CMAKE_CURRENT_LIST_DIR}/meshGen/meshGen.cpp")
set(meshes_stamp "${CMAKE_CURRENT_BINARY_DIR}/Meshes.stamp")
add_custom_command(
  OUTPUT "${meshes_stamp}"
  COMMAND rw_meshgen "${CMAKE_CURRENT_BINARY_DIR}/Data"
  COMMAND "${CMAKE_COMMAND}" -E touch "${meshes_stamp}"
  DEPENDS rw_meshgen "${data_stamp}"
  COMMENT "Writing the sample meshes into Data/Meshes"
  VERBATIM)
add_custom_target(roadwright_meshes ALL DEPENDS "${meshes_stamp}")
add_dependencies(roadwright roadwright_meshes)
