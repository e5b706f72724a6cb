# The Debian package (cpack -G DEB, or scripts/package.sh, which builds it in a tree of its own):
# one binary package "vardex-tolmar" with every installed file, under the prefix /usr.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vardex-tolmar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zentrix Morlani")
set(CPACK_PACKAGE_CONTACT "Vardex Tolmar team <vardex-tolmar@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration utility for the Vardex Tolmar keyboard")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://vardex-tolmar.example.org/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# build/vardex-tolmar_VERSION_ARCH.deb
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The extended description; CPack puts the summary above it and indents it as deb-control(5)
# wants (an empty line becomes " .").
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A tray utility for the Vardex Tolmar gaming keyboard (USB 0c45:5004 and
320f:5000): remap keys, record and edit macros, switch, back up and restore
the three on-board profiles, choose lighting effects and colour schemes with
a live preview, set the report rate and hand the keyboard to a firmware
updater.

The package also holds vardexctl, which does the same from the command line,
and, for trying both without hardware, a simulated keyboard (vardex-kbsim,
in /usr/libexec/vardex-tolmar). A udev rule gives the person at the seat
access to the keyboard's hidraw nodes,
and an autostart entry puts the utility in the tray at login.")
# Library dependencies from the binaries (dpkg-shlibdeps); udev, desktop pieces and a font for
# the Chinese texts (the skin's DejaVu Sans has no CJK glyphs) are optional.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "udev, qt6-wayland, xdg-utils, fonts-wqy-microhei | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "onboard")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Maintainer scripts and the conffile list, made from data/debian/ at configure time.
set(VARDEX_DEBIAN_CONTROL_DIR ${CMAKE_BINARY_DIR}/debian-control)
foreach(script postinst postrm)
  configure_file(${PROJECT_SOURCE_DIR}/data/debian/${script}
                 ${VARDEX_DEBIAN_CONTROL_DIR}/${script} COPYONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
endforeach()
file(WRITE ${VARDEX_DEBIAN_CONTROL_DIR}/conffiles "/etc/xdg/autostart/vardex-tolmar.desktop\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${VARDEX_DEBIAN_CONTROL_DIR}/postinst ${VARDEX_DEBIAN_CONTROL_DIR}/postrm
    ${VARDEX_DEBIAN_CONTROL_DIR}/conffiles)

include(CPack)
