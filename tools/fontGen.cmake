# The step that makes the sample set's bitmap fonts in Data/Fonts beside the
# executable (a glyph texture <name>.png and its glyph table <name>.fnt
# each), with the generator it runs. Included from game/shell after the
# data copy, whose stamp and folder it uses; it runs again after every copy,
# which empties Data/.
#
# Main: Latin with the Latin-1 supplement and Cyrillic. Hebrew: Latin and
# the Hebrew letters, for right-to-left text.
add_executable(rw_fontgen "${CMAKE_CURRENT_LIST_DIR}/fontGen/fontGen.cpp")
target_link_libraries(rw_fontgen PRIVATE rw_platform PkgConfig::PNG)
set(fonts_dir "${CMAKE_CURRENT_BINARY_DIR}/Data/Fonts")
set(fonts_stamp "${CMAKE_CURRENT_BINARY_DIR}/Fonts.stamp")
# fontconfig keeps its caches to the end of the process; a sanitizer build
# must not fail the data build on them.
set(fontgen "${CMAKE_COMMAND}" -E env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp"
    $<TARGET_FILE:rw_fontgen>)
add_custom_command(
  OUTPUT "${fonts_stamp}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${fonts_dir}"
  COMMAND ${fontgen} "DejaVu Sans" 24 700 "32-126,160-255,1024-1119" "${fonts_dir}/Main"
  COMMAND ${fontgen} "DejaVu Sans" 24 700 "32-126,1488-1514" "${fonts_dir}/Hebrew"
  COMMAND "${CMAKE_COMMAND}" -E touch "${fonts_stamp}"
  DEPENDS rw_fontgen "${data_stamp}"
  COMMENT "Making the bitmap fonts in Data/Fonts"
  VERBATIM)
add_custom_target(roadwright_fonts ALL DEPENDS "${fonts_stamp}")
add_dependencies(roadwright roadwright_fonts)
