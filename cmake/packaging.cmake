# Installation of the manual page and the Debian package, included by
# CMakeLists.txt after the install rules of the program and the models.
#
#   cmake --build build && (cd build && cpack -G DEB)
#
# gives build/decosim_<version>_<arch>.deb, installing /usr/bin/decosim,
# /usr/share/man/man1/decosim.1.gz and /usr/share/decosim/models/.

include(GNUInstallDirs)

# The manual page, compressed as Debian policy wants it when gzip is at hand.
set(DECOSIM_MAN_PAGE ${CMAKE_CURRENT_SOURCE_DIR}/decosim.1)
find_program(DECOSIM_GZIP gzip)
if(DECOSIM_GZIP)
  set(DECOSIM_MAN_PAGE_GZ ${CMAKE_CURRENT_BINARY_DIR}/decosim.1.gz)
  add_custom_command(
    OUTPUT ${DECOSIM_MAN_PAGE_GZ}
    COMMAND ${DECOSIM_GZIP} -9 -n -c ${DECOSIM_MAN_PAGE} > ${DECOSIM_MAN_PAGE_GZ}
    DEPENDS ${DECOSIM_MAN_PAGE}
    COMMENT "Compressing the manual page")
  add_custom_target(decosim_man_page ALL DEPENDS ${DECOSIM_MAN_PAGE_GZ})
  install(FILES ${DECOSIM_MAN_PAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  install(FILES ${DECOSIM_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "decosim")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "decosim maintainers <maintainers@decosim.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "console simulator of a decompression model for air dives")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION "science")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The summary above is the Description's first line; this is its body.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "decosim simulates a Haldanean decompression model of tissue compartments,
each with a half-time and a surface M-value, in a curses text console. Dives
are typed as depth and duration legs or replayed from a profile file; every
sample shows the no-decompression limit or the ceiling and time to surface,
the loading of every compartment and a plot of the dive. Legs can be recorded
for replay and every sample logged. Models of Workman (US Navy 1965),
Buhlmann ZH-L16A and Haldane (1908) come with it.
.
This program is a teaching and study tool, not a dive planner.")
# Depends from the libraries the binary links (dpkg-shlibdeps, in dpkg-dev);
# without dpkg-shlibdeps, the libraries it links on Debian 12 (libc, libncurses,
# libtinfo).
find_program(DECOSIM_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DECOSIM_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libncurses6 (>= 6.1), libtinfo6 (>= 6.1)")
endif()

include(CPack)
