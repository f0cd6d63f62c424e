# The Debian package: `cpack -G DEB` in the build tree, or scripts/package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME yanchuan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "砚川软件")
set(CPACK_PACKAGE_CONTACT "砚川软件 <support@yanchuan-soft.cn>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "砚川加密: encrypt single files and hide folders")
# The extended description's lines are kept within Debian's 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "A desktop program with two pages: the file page encrypts a file with a
password or the key of a USB stick, the folder page hides a folder from the
file manager. yanchuan-file does the same file encryption from the command
line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.yanchuan-soft.cn/)
# The libraries linked come from shlibdeps; what is loaded at run time besides
# them is named here: Chromium's helper process, the X platform plugin, Qt's
# Chinese texts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6webenginecore6-bin, qt6-qpa-plugins, qt6-translations-l10n")
# GNOME Files shows the open action through the Python extension host.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, python3-nautilus")
set(CPACK_PACKAGE_FILE_NAME yanchuan_${PROJECT_VERSION}_amd64)
include(CPack)
