# The step that synthesises the sample set's sounds into Data/Sounds beside
# the executable, with the generator it runs. Included from game/shell after
# the data copy, whose stamp and folder it uses; it runs again after every
# copy, which empties Data/.
add_executable(rw_soundgen "${CMAKE_CURRENT_LIST_DIR}/soundGen/soundGen.cpp")
target_link_libraries(rw_soundgen PRIVATE PkgConfig::SNDFILE)
set(sounds_stamp "${CMAKE_CURRENT_BINARY_DIR}/Sounds.stamp")
add_custom_command(
  OUTPUT "${sounds_stamp}"
  COMMAND rw_soundgen "${CMAKE_CURRENT_BINARY_DIR}/Data/Sounds"
  COMMAND "${CMAKE_COMMAND}" -E touch "${sounds_stamp}"
  DEPENDS rw_soundgen "${data_stamp}"
  COMMENT "Synthesising the sounds into Data/Sounds"
  VERBATIM)
add_custom_target(roadwright_sounds ALL DEPENDS "${sounds_stamp}")
add_dependencies(roadwright roadwright_sounds)
