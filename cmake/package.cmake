# `make package`: a .deb of the install rules, made by CPack's DEB generator.
set(KESTRUNE_MAINTAINER "The Kestrune authors <kestrune@example.org>"
  CACHE STRING "Maintainer field of the Debian package")

# The Debian changelog's newest entry must be the version being packaged.
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/debian/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^kestrune \\(${PROJECT_VERSION}-1\\) ")
  message(FATAL_ERROR "packaging/debian/changelog does not start with version "
    "${PROJECT_VERSION}-1: ${changelog_top}")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrune)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Kestrune authors")
set(CPACK_PACKAGE_CONTACT "${KESTRUNE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "restore Velmora character paintings from asset exports")
set(CPACK_PACKAGE_DESCRIPTION
  "Kestrune rebuilds the character paintings of the game Velmora from the texture
and mesh files that a Unity asset exporter writes, previews them and exports
them as PNG files grouped by character or painting type. It also composites
face images onto paintings, cuts sprites out with atlas texts and edits the
table of Chinese display names. The interface is in Chinese or English;
kestrune-cli does the same restores and exports from scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "wx3.2-i18n, fonts-wqy-microhei | fonts-noto-cjk, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The package's copyright file and Debian changelog go in beside the installed files.
set(CPACK_INSTALL_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian_docs.cmake)
set(CPACK_KESTRUNE_DEBIAN_DIR ${CMAKE_CURRENT_SOURCE_DIR}/packaging/debian)
set(CPACK_SOURCE_GENERATOR "")

include(CPack)
