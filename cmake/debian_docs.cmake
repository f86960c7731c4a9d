# Run by CPack while it stages the package: adds the files that Debian asks of every package,
# its copyright file and its changelog (compressed), to the package's documentation folder.
# `make install` does not run it.
set(doc_dir "$ENV{DESTDIR}${CPACK_PACKAGING_INSTALL_PREFIX}/share/doc/kestrune")
file(MAKE_DIRECTORY "${doc_dir}")
file(COPY "${CPACK_KESTRUNE_DEBIAN_DIR}/copyright" DESTINATION "${doc_dir}"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
execute_process(COMMAND gzip -9nc "${CPACK_KESTRUNE_DEBIAN_DIR}/changelog"
  OUTPUT_FILE "${doc_dir}/changelog.Debian.gz"
  RESULT_VARIABLE gzip_status)
if(NOT gzip_status EQUAL 0)
  message(FATAL_ERROR "cannot compress the Debian changelog: ${gzip_status}")
endif()
