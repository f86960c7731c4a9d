# The translation catalogs' build steps, run with `cmake -P`:
#   MODE=check:  extracts the texts of the sources and compares them with po/kestrune.pot, fails
#                when any catalog misses a text or holds a fuzzy one, and compiles each catalog
#                into <OUT_DIRS>/<lang>/LC_MESSAGES/kestrune.mo.
#   MODE=update: writes po/kestrune.pot afresh and merges it into every po/<lang>.po (`make po`).
# Variables: MODE, SOURCE_DIR, WORK_DIR, LANGUAGES, OUT_DIRS (check), and the tools XGETTEXT,
# MSGMERGE, MSGATTRIB, MSGFMT.
cmake_minimum_required(VERSION 3.25)

set(pot ${SOURCE_DIR}/po/kestrune.pot)
file(MAKE_DIRECTORY ${WORK_DIR})

# The texts in one form whatever the machine and the day: sorted, not wrapped, each with the files
# it is in but not the lines (code moving in a file changes nothing), and no creation date.
function(extract_texts out)
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
    ${SOURCE_DIR}/core/src/*.cpp ${SOURCE_DIR}/core/src/*.h
    ${SOURCE_DIR}/cli/*.cpp ${SOURCE_DIR}/cli/*.h ${SOURCE_DIR}/main.cpp)
  list(SORT sources)
  execute_process(
    COMMAND ${XGETTEXT} --from-code=UTF-8 --language=C++
      --keyword=tr --keyword=tr_noop --keyword=_ --keyword=wx_tr
      --add-comments=TRANSLATORS: --sort-output --add-location=file --no-wrap
      --package-name=Kestrune --msgid-bugs-address=kestrune@example.org
      --output=${WORK_DIR}/extracted.pot ${sources}
    WORKING_DIRECTORY ${SOURCE_DIR}
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "xgettext failed on the sources")
  endif()
  file(READ ${WORK_DIR}/extracted.pot text)
  string(REGEX REPLACE "\"POT-Creation-Date: [^\n]*\n" "" text "${text}")
  file(WRITE ${out} "${text}")
endfunction()

function(msgids file out)
  file(STRINGS ${file} lines REGEX "^msgid " ENCODING UTF-8)
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

if(MODE STREQUAL "update")
  extract_texts(${pot})
  foreach(lang ${LANGUAGES})
    execute_process(
      COMMAND ${MSGMERGE} --quiet --update --backup=off --no-wrap --sort-output
        ${SOURCE_DIR}/po/${lang}.po ${pot}
      RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "msgmerge failed on po/${lang}.po")
    endif()
    execute_process(COMMAND ${MSGATTRIB} --untranslated --no-obsolete --no-wrap
      ${SOURCE_DIR}/po/${lang}.po OUTPUT_VARIABLE untranslated)
    execute_process(COMMAND ${MSGATTRIB} --only-fuzzy --no-obsolete --no-wrap
      ${SOURCE_DIR}/po/${lang}.po OUTPUT_VARIABLE fuzzy)
    if(untranslated OR fuzzy)
      message(STATUS "po/${lang}.po needs these texts translated (and any \"fuzzy\" mark "
        "removed):\n${untranslated}${fuzzy}")
    else()
      message(STATUS "po/${lang}.po is complete")
    endif()
  endforeach()
  return()
endif()

# check: the catalog template first, then every catalog against it.
extract_texts(${WORK_DIR}/kestrune.pot)
file(READ ${WORK_DIR}/kestrune.pot fresh)
file(READ ${pot} kept)
string(REGEX REPLACE "\"POT-Creation-Date: [^\n]*\n" "" kept "${kept}")
if(NOT fresh STREQUAL kept)
  msgids(${WORK_DIR}/kestrune.pot fresh_ids)
  msgids(${pot} kept_ids)
  set(added ${fresh_ids})
  set(gone ${kept_ids})
  if(kept_ids)
    list(REMOVE_ITEM added ${kept_ids})
  endif()
  if(fresh_ids)
    list(REMOVE_ITEM gone ${fresh_ids})
  endif()
  set(changes "")
  if(added)
    list(JOIN added "\n  " added)
    string(APPEND changes "New texts:\n  ${added}\n")
  endif()
  if(gone)
    list(JOIN gone "\n  " gone)
    string(APPEND changes "Texts no longer used:\n  ${gone}\n")
  endif()
  if(NOT changes)
    set(changes "The same texts, in other files.\n")
  endif()
  message(FATAL_ERROR "po/kestrune.pot does not hold the texts of the sources. Run `make po`, "
    "translate what it lists in po/*.po and commit both.\n${changes}")
endif()

foreach(lang ${LANGUAGES})
  set(merged ${WORK_DIR}/${lang}.po)
  execute_process(
    COMMAND ${MSGMERGE} --quiet --no-wrap --output-file=${merged} ${SOURCE_DIR}/po/${lang}.po ${pot}
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "msgmerge failed on po/${lang}.po")
  endif()
  execute_process(COMMAND ${MSGATTRIB} --untranslated --no-obsolete --no-wrap ${merged}
    OUTPUT_VARIABLE untranslated)
  execute_process(COMMAND ${MSGATTRIB} --only-fuzzy --no-obsolete --no-wrap ${merged}
    OUTPUT_VARIABLE fuzzy)
  if(untranslated OR fuzzy)
    message(FATAL_ERROR "po/${lang}.po misses translations: run `make po`, translate these "
      "texts (and remove any \"fuzzy\" mark), and build again:\n${untranslated}${fuzzy}")
  endif()
  execute_process(
    COMMAND ${MSGFMT} --check --output-file=${WORK_DIR}/${lang}.mo ${merged}
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "msgfmt refused po/${lang}.po")
  endif()
  foreach(dir ${OUT_DIRS})
    file(MAKE_DIRECTORY ${dir}/${lang}/LC_MESSAGES)
    file(COPY_FILE ${WORK_DIR}/${lang}.mo ${dir}/${lang}/LC_MESSAGES/kestrune.mo)
  endforeach()
endforeach()
