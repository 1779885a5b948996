# The step that makes the sample set's bitmap fonts in Data/Fonts beside the
# executable (a glyph texture <name>.png and its glyph table <name>.fnt
# each), with the generator it runs. Included from game/shell after the
# data copy, whose stamp and folder it uses; it runs again after every copy,
# which empties Data/.
#
# Main: Latin with the Latin-1 supplement and Cyrillic, at 24 px and at
# every height the data draws a text (MainH, a fraction written with "_":
# Main10_8 is 10.8 px high), each setting text within a pixel or two of the
# 24 px font drawn at its scale, in whole-pixel advances. Hebrew: Latin and the Hebrew letters, for
# right-to-left text.
add_executable(rw_fontgen "${CMAKE_CURRENT_LIST_DIR}/fontGen/fontGen.cpp")
target_link_libraries(rw_fontgen PRIVATE rw_platform rw_filewriters)
set(fonts_dir "${CMAKE_CURRENT_BINARY_DIR}/Data/Fonts")
set(fonts_stamp "${CMAKE_CURRENT_BINARY_DIR}/Fonts.stamp")
set(main_ranges "32-126,160-255,1024-1119")
set(main_heights 8.64 9.6 10.08 10.8 12 13.2 14.4 14.88 16.8 18 19.2 21.6)
# fontconfig keeps its caches to the end of the process; a sanitizer build
# must not fail the data build on them.
set(fontgen "${CMAKE_COMMAND}" -E env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp"
    $<TARGET_FILE:rw_fontgen>)
set(main_commands)
foreach(height IN LISTS main_heights)
  string(REPLACE "." "_" name "Main${height}")
  list(APPEND main_commands COMMAND ${fontgen} "DejaVu Sans" ${height} 700 "${main_ranges}" "${fonts_dir}/${name}" 24)
endforeach()
add_custom_command(
  OUTPUT "${fonts_stamp}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${fonts_dir}"
  COMMAND ${fontgen} "DejaVu Sans" 24 700 "${main_ranges}" "${fonts_dir}/Main"
  ${main_commands}
  COMMAND ${fontgen} "DejaVu Sans" 24 700 "32-126,1488-1514" "${fonts_dir}/Hebrew"
  COMMAND "${CMAKE_COMMAND}" -E touch "${fonts_stamp}"
  DEPENDS rw_fontgen "${data_stamp}"
  COMMENT "Making the bitmap fonts in Data/Fonts"
  VERBATIM)
add_custom_target(roadwright_fonts ALL DEPENDS "${fonts_stamp}")
add_dependencies(roadwright roadwright_fonts)
