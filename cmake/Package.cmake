# The Debian package, made by CPack (cpack -G DEB) from the package layout of Install.cmake:
# scripts/package.sh configures a tree with QUORVEL_PACKAGED and the prefix /usr and runs it.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quorvel developers")
set(CPACK_PACKAGE_CONTACT "${QUORVEL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "web browser built around a curated directory of web sites")
set(CPACK_PACKAGE_DESCRIPTION "Quorvel keeps a directory of hand-picked, long-lived web sites, sorted
into categories, beside its web view (WebKitGTK). Open a category, pick a
site, and it opens in the browser pane.

The directory can be searched by title or address, optionally for
Preferred or Sponsored sites only. A personal start page of four columns
of links, in colours of your choice, is kept for each user, and the page
on view is added to it in two clicks. Pages that open new windows get
Quorvel windows of their own.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUORVEL_DIRECTORY_SITE_URL}")
# The libraries the programs need, as dpkg-shlibdeps finds them in the binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
