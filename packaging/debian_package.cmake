# SPDX-License-Identifier: MIT
# CPack's Debian package: the same tree as `cmake --install`, under /usr, its library
# dependencies worked out by dpkg-shlibdeps from the programs themselves. Included by the
# top-level CMakeLists.txt, since CPack writes its configuration there.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME retropc)
set(CPACK_PACKAGE_VENDOR "the retropc developers")
set(RETROPC_PACKAGE_MAINTAINER "retropc developers <retropc@example.org>" CACHE STRING
    "Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${RETROPC_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "three DOS graphics programs on an emulated PC")
set(CPACK_PACKAGE_DESCRIPTION [=[binomap draws Pascal's triangle reduced by a modulus, trivora animates a
turning chaos-game triangle and ginger plots the orbit of the gingerbread map,
pixel for pixel as they did on a PC running DOS. They run on an emulated PC
with CGA, EGA, VGA and Hercules adapters, shown in a window, in a terminal or
headless, with snapshots, key scripts and a pace to watch them as on an old PC.]=])
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
