# The step that renders the SVG art of data/ into the Data folder beside
# the executable, and the JNG maker it uses. Included from game/shell after
# the data copy, whose stamp and folder it uses.
add_executable(rw_jngmake "${CMAKE_CURRENT_LIST_DIR}/jngMake/jngMake.cpp")
target_link_libraries(rw_jngmake PRIVATE rw_platform rw_filewriters)

# Every data/**/x.svg becomes Data/**/x.png; a name ending in ".jng.svg"
# becomes Data/**/x.jng and one ending in ".jpg.svg" Data/**/x.jpg, both
# made by rw_jngmake from its rendering. Each runs
# again after every data copy, which empties Data/.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
file(GLOB_RECURSE art_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/data/*.svg")
set(art_outputs)
foreach(svg ${art_sources})
  file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}/data" "${svg}")
  string(REGEX REPLACE "\\.svg$" "" stem "${relative}")
  if(stem MATCHES "\\.(jng|jpg)$")
    set(output "${CMAKE_CURRENT_BINARY_DIR}/Data/${stem}")
    set(rendering "${CMAKE_CURRENT_BINARY_DIR}/art/${stem}.png")
    get_filename_component(rendering_dir "${rendering}" DIRECTORY)
    add_custom_command(
      OUTPUT "${output}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${rendering_dir}"
      COMMAND "${RSVG_CONVERT}" -o "${rendering}" "${svg}"
      COMMAND rw_jngmake "${rendering}" "${output}"
      DEPENDS "${svg}" "${data_stamp}" rw_jngmake
      COMMENT "Making ${stem} from its SVG"
      VERBATIM)
  else()
    set(output "${CMAKE_CURRENT_BINARY_DIR}/Data/${stem}.png")
    add_custom_command(
      OUTPUT "${output}"
      COMMAND "${RSVG_CONVERT}" -o "${output}" "${svg}"
      DEPENDS "${svg}" "${data_stamp}"
      COMMENT "Rendering ${relative}"
      VERBATIM)
  endif()
  list(APPEND art_outputs "${output}")
endforeach()
add_custom_target(roadwright_art ALL DEPENDS ${art_outputs})
add_dependencies(roadwright roadwright_art)
