# Install rules, shared by `make install` (PREFIX, DESTDIR) and the Debian package.
# The programs find their default data as ../share/kestrune from their own folder, so the rules
# keep bin/ and share/ side by side under the prefix instead of following GNUInstallDirs.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS kestrune kestrune-cli RUNTIME DESTINATION bin)

# The defaults that each user's data folder starts from; never written once installed.
install(FILES
  core/assets/names.json core/assets/setting.json core/assets/sf_icon.ico core/assets/img.png
  DESTINATION share/kestrune/core/assets)

# The interface's translations, where the programs look for them from ../share/locale.
foreach(lang ${KESTRUNE_LANGUAGES})
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/locale/${lang}/LC_MESSAGES/kestrune.mo
    DESTINATION share/locale/${lang}/LC_MESSAGES)
endforeach()

install(FILES packaging/kestrune.desktop DESTINATION share/applications)
# The pictures of core/assets/sf_icon.ico, one PNG for each of its sizes.
foreach(size 16 32 48 64)
  install(FILES packaging/icons/kestrune-${size}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME kestrune.png)
endforeach()

install(FILES LICENSE README.md DESTINATION share/doc/kestrune)

# Manual pages from each program's --help and --version, compressed as Debian wants them, with
# what packaging/<program>.h2m adds. help2man runs the program, and reads what it prints, in the
# locale that it is given, "C" by default, in which every non-ASCII character of the help (the
# Chinese of the interface) becomes "?": both are pinned to C.UTF-8, whatever the builder's own
# locale and language are.
find_program(HELP2MAN help2man)
find_program(GZIP gzip)
if(HELP2MAN AND GZIP)
  set(man_pages)
  foreach(entry "kestrune|restore Velmora character paintings from texture and mesh exports"
                "kestrune-cli|restore, cut and export Velmora character paintings from scripts")
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 program)
    list(GET entry 1 summary)
    set(page ${CMAKE_CURRENT_BINARY_DIR}/man/${program}.1)
    set(include ${CMAKE_CURRENT_SOURCE_DIR}/packaging/${program}.h2m)
    set(include_option)
    set(include_file)
    if(EXISTS ${include})
      set(include_option --include=${include})
      set(include_file ${include})
    endif()
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
      COMMAND ${CMAKE_COMMAND} -E env --unset=LANGUAGE LC_ALL=C.UTF-8
        ${HELP2MAN} --locale=C.UTF-8 --no-info --name=${summary} ${include_option}
        --output=${page} $<TARGET_FILE:${program}>
      COMMAND ${GZIP} -9nf ${page}
      DEPENDS ${program} ${include_file}
      COMMENT "Manual page of ${program}"
      VERBATIM)
    list(APPEND man_pages ${page}.gz)
  endforeach()
  add_custom_target(manual_pages ALL DEPENDS ${man_pages})
  install(FILES ${man_pages} DESTINATION share/man/man1)

  # The pages as built: the Chinese of the programs' help is there, and the window's page has
  # its description and its data files section.
  add_test(NAME manual_pages
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/manual_pages.sh
      ${CMAKE_CURRENT_BINARY_DIR}/man $<TARGET_FILE:kestrune> $<TARGET_FILE:kestrune-cli>)
else()
  message(STATUS "help2man or gzip not found: no manual pages are built or installed")
endif()
