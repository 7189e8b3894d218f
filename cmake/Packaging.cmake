# The Debian package: `cpack -G DEB` in a build folder (scripts/package).
set(CPACK_PACKAGE_NAME quorix-desktop)
set(CPACK_PACKAGE_VENDOR Quorix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop client of Quorix, iOS builds of Flutter projects")
set(CPACK_PACKAGE_DESCRIPTION
    "Packs a Flutter project folder, uploads it to the Quorix service and follows the\n\
build on a remote macOS machine, from its live log to the finished IPA. Also\n\
manages Apple developer accounts, app identifiers, teams and API keys.")
set(CPACK_PACKAGE_CONTACT "Quorix <${QUORIX_SUPPORT_EMAIL}>")
set(CPACK_PACKAGE_HOMEPAGE_URL "${QUORIX_BASE_URL}/")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/app)
# The keychain needs a Secret Service; git applies downloaded patches.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring | kwalletmanager, git, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-wayland")

set(CPACK_GENERATOR DEB)
include(CPack)
