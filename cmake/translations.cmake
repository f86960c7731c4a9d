# The translation catalogs: po/<lang>.po compiled at build time into locale/<lang>/LC_MESSAGES/
# beside the programs (the build tree's own run), installed under share/locale. The build fails
# when po/kestrune.pot is not what the sources give or a catalog misses a text, so no new text
# ships untranslated; `make po` (target `po`) brings the template and the catalogs up to date.
# Chinese is the source language and has no catalog. A new language: po/<lang>.po from
# po/kestrune.pot, and its code in this list.
set(KESTRUNE_LANGUAGES en)

find_program(XGETTEXT xgettext REQUIRED)
find_program(MSGMERGE msgmerge REQUIRED)
find_program(MSGATTRIB msgattrib REQUIRED)
find_program(MSGFMT msgfmt REQUIRED)

file(GLOB_RECURSE KESTRUNE_TEXT_SOURCES CONFIGURE_DEPENDS
  core/src/*.cpp core/src/*.h cli/*.cpp cli/*.h)
list(APPEND KESTRUNE_TEXT_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)

set(po_work ${CMAKE_CURRENT_BINARY_DIR}/po)
# Each folder of programs in the build tree gets its locale/ beside them.
set(po_out_dirs ${CMAKE_CURRENT_BINARY_DIR}/locale ${CMAKE_CURRENT_BINARY_DIR}/cli/locale)
set(po_tools -DXGETTEXT=${XGETTEXT} -DMSGMERGE=${MSGMERGE} -DMSGATTRIB=${MSGATTRIB}
  -DMSGFMT=${MSGFMT})
string(REPLACE ";" "\\;" po_languages "${KESTRUNE_LANGUAGES}")
string(REPLACE ";" "\\;" po_out_arg "${po_out_dirs}")

set(po_catalogs)
set(po_inputs ${CMAKE_CURRENT_SOURCE_DIR}/po/kestrune.pot)
foreach(lang ${KESTRUNE_LANGUAGES})
  foreach(dir ${po_out_dirs})
    list(APPEND po_catalogs ${dir}/${lang}/LC_MESSAGES/kestrune.mo)
  endforeach()
  list(APPEND po_inputs ${CMAKE_CURRENT_SOURCE_DIR}/po/${lang}.po)
endforeach()

add_custom_command(OUTPUT ${po_catalogs} ${po_work}/stamp
  COMMAND ${CMAKE_COMMAND} -DMODE=check -DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}
    -DWORK_DIR=${po_work} -DLANGUAGES=${po_languages} -DOUT_DIRS=${po_out_arg} ${po_tools}
    -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/po_tool.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${po_work}/stamp
  DEPENDS ${KESTRUNE_TEXT_SOURCES} ${po_inputs} ${CMAKE_CURRENT_SOURCE_DIR}/cmake/po_tool.cmake
  COMMENT "Translation catalogs: checking po/ against the sources, compiling"
  VERBATIM)
add_custom_target(translations ALL DEPENDS ${po_catalogs} ${po_work}/stamp)

add_custom_target(po
  COMMAND ${CMAKE_COMMAND} -DMODE=update -DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}
    -DWORK_DIR=${po_work} -DLANGUAGES=${po_languages} ${po_tools}
    -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/po_tool.cmake
  COMMENT "Translation catalogs: po/kestrune.pot from the sources, merged into po/*.po"
  VERBATIM)

# The programs and their tests run with the catalogs of the build tree.
foreach(target kestrune kestrune-cli kestrune_core_tests kestrune_gui_tests kestrune_cli_tests)
  if(TARGET ${target})
    add_dependencies(${target} translations)
  endif()
endforeach()
