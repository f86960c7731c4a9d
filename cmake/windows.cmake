# The Windows build: each program carries its icon, its UTF-8 manifest and version block as
# resources; the window program also wxWidgets' own resources.
set(KESTRUNE_RC_ICON ${PROJECT_SOURCE_DIR}/core/assets/sf_icon.ico)

function(kestrune_windows_resources target description with_wx)
  set(KESTRUNE_RC_PROGRAM ${target})
  set(KESTRUNE_RC_DESCRIPTION "${description}")
  set(KESTRUNE_RC_WX ${with_wx})
  string(REPLACE "-" "" KESTRUNE_MANIFEST_NAME ${target})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/resources/${target})
  set(KESTRUNE_RC_MANIFEST ${dir}/${target}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/kestrune.manifest.in
    ${KESTRUNE_RC_MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/kestrune.rc.in ${dir}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${dir}/${target}.rc)
  if(with_wx)
    # windres takes plain -I folders; wx's resources include its headers and setup.h.
    set(rc_includes)
    foreach(folder ${wxWidgets_INCLUDE_DIRS})
      list(APPEND rc_includes -I${folder})
    endforeach()
    set_source_files_properties(${dir}/${target}.rc PROPERTIES COMPILE_OPTIONS "${rc_includes}")
  endif()
endfunction()

kestrune_windows_resources(kestrune "Kestrune" 1)
kestrune_windows_resources(kestrune-cli "Kestrune command line" 0)
# The GUI tests run with what the program ships: the manifest picks the common controls (the
# themed ones of version 6) and the UTF-8 code page.
kestrune_windows_resources(kestrune_gui_tests "Kestrune GUI tests" 1)

# wx's own texts in Chinese, where wx looks for them beside an executable (the Debian catalogue
# of the same wx version).
set(KESTRUNE_WX_CATALOG /usr/share/locale/zh_CN/LC_MESSAGES/wxstd-3.2.mo)
if(EXISTS ${KESTRUNE_WX_CATALOG})
  configure_file(${KESTRUNE_WX_CATALOG} ${CMAKE_BINARY_DIR}/zh_CN/wxstd.mo COPYONLY)
endif()
