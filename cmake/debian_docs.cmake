# Run by CPack while it stages the package: adds the files that Debian asks of every package
# (its copyright file and its changelog, compressed) to the package's documentation folder.
# `make install` does not run it.
message(STATUS "debian_docs: prefix=${CMAKE_INSTALL_PREFIX} destdir=$ENV{DESTDIR} dir=${CPACK_KESTRUNE_DEBIAN_DIR}")
