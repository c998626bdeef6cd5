# Installation of the manual pages, the helper tools and the package's
# documentation, and the Debian package; included by CMakeLists.txt after the
# install rules of the program and the models.
#
#   cmake --build build && (cd build && cpack -G DEB)
#
# gives build/decosim_<version>-<release>_<arch>.deb, installing
# /usr/bin/decosim and every tools/decosim-* program beside it, their manual
# pages under /usr/share/man/man1/, the models under /usr/share/decosim/models/,
# and the copyright, the Debian changelog, README, docs/ and the models'
# README under /usr/share/doc/decosim/.

include(GNUInstallDirs)

find_program(DECOSIM_GZIP gzip)

# Compresses a file with gzip -9 -n (no name or time stamp, so the package is
# reproducible) into the build directory and installs the result as NAME.gz in
# DESTINATION; without gzip the file is installed as it is, under NAME.
function(decosim_install_compressed source name destination)
  get_filename_component(source ${source} ABSOLUTE)
  if(DECOSIM_GZIP)
    set(compressed ${CMAKE_CURRENT_BINARY_DIR}/compressed/${name}.gz)
    string(MAKE_C_IDENTIFIER "decosim_gzip_${name}" target)
    add_custom_command(
      OUTPUT ${compressed}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/compressed
      COMMAND ${DECOSIM_GZIP} -9 -n -c ${source} > ${compressed}
      DEPENDS ${source}
      VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${compressed})
    install(FILES ${compressed} DESTINATION ${destination})
  else()
    install(FILES ${source} DESTINATION ${destination} RENAME ${name})
  endif()
endfunction()

decosim_install_compressed(${CMAKE_CURRENT_SOURCE_DIR}/decosim.1 decosim.1 ${CMAKE_INSTALL_MANDIR}/man1)

# The helper tools: every tools/decosim-* program, with its manual page
# tools/<name>.1 where there is one. A tool whose first line names python3
# makes python3 a dependency of the package.
file(GLOB DECOSIM_TOOLS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tools/decosim-*)
list(FILTER DECOSIM_TOOLS EXCLUDE REGEX "\\.[1-9]$")
set(DECOSIM_TOOLS_NEED_PYTHON3 FALSE)
foreach(tool ${DECOSIM_TOOLS})
  get_filename_component(name ${tool} NAME)
  install(PROGRAMS ${tool} DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(EXISTS ${tool}.1)
    decosim_install_compressed(${tool}.1 ${name}.1 ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
  file(STRINGS ${tool} interpreter LIMIT_COUNT 1)
  if(interpreter MATCHES "^#!.*python3")
    set(DECOSIM_TOOLS_NEED_PYTHON3 TRUE)
  endif()
endforeach()

# Documentation. The Debian changelog's latest entry gives the package's
# version: the upstream part must be the project's version, the part after the
# last '-' is the Debian release.
set(DECOSIM_DEBIAN_CHANGELOG ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog)
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
decosim_install_compressed(${DECOSIM_DEBIAN_CHANGELOG} changelog.Debian ${CMAKE_INSTALL_DOCDIR})
install(FILES models/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/models)
# README and the explanations of docs/ (the pictures they show beside them).
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(GLOB DECOSIM_DOCS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/docs/*.md)
install(FILES ${DECOSIM_DOCS} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(DIRECTORY docs/images DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME decosim)

file(STRINGS ${DECOSIM_DEBIAN_CHANGELOG} DECOSIM_CHANGELOG_TOP LIMIT_COUNT 1)
set(DECOSIM_DEBIAN_RELEASE 1)
if(DECOSIM_CHANGELOG_TOP MATCHES "^decosim \\(([^)]+)-([^)-]+)\\) ")
  set(DECOSIM_DEBIAN_RELEASE ${CMAKE_MATCH_2})
  if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(WARNING "packaging/changelog: the latest entry is for ${CMAKE_MATCH_1}, the project is "
                    "${PROJECT_VERSION}; add an entry for ${PROJECT_VERSION} before making a package")
  endif()
else()
  message(WARNING "packaging/changelog: the first line is not \"decosim (VERSION-RELEASE) ...\"")
endif()

# The package holds the program stripped as Debian's own packages are: no
# symbols, and neither the compiler's .comment notes nor the .note section.
set(CPACK_STRIP_FILES ON)
if(CMAKE_OBJCOPY)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(
        COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:decosim>\"
        RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR \"objcopy could not remove the .comment section of decosim\")
      endif()
    endif()")
endif()

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "decosim")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "decosim maintainers <maintainers@decosim.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "console simulator and planner of decompression models")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${DECOSIM_DEBIAN_RELEASE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION "science")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The summary above is the Description's first line; this is its body.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "decosim simulates decompression models of tissue compartments (Buhlmann
ZH-L16A, B and C with their helium coefficients, the US Navy's Workman
M-values, Haldane 1908) in a curses text console, sample by sample: the
no-decompression limit or the ceiling and time to surface, the loading of
every compartment, an NDL column by depth and a plot of the dive. Dives are
typed as legs, replayed from a profile or imported from a dive computer,
on air, nitrox or trimix, with gradient factors and decompression gases.
Without a screen it prints plans, NDL tables and replays, under its own
conventions or those of divers' planners (water vapour, travel rates, 3 m
stops), with the oxygen exposure and the warnings divers expect.
decosim-import turns dive-computer logs (UDDF, Subsurface XML and CSV) into
profiles; decosim-plot draws a logged dive with gnuplot.
.
decosim is for learning and planning. It is not a substitute for training,
decompression tables or a dive computer, and comes with no warranty.")
# Depends from the libraries the binary links (dpkg-shlibdeps, in dpkg-dev);
# without dpkg-shlibdeps, the libraries it links on Debian 12 (libc, libncurses,
# libtinfo). Python 3 runs the helper tools; gnuplot draws decosim-plot's
# pictures, which the simulator itself does without.
set(DECOSIM_DEBIAN_DEPENDS "")
if(DECOSIM_TOOLS_NEED_PYTHON3)
  set(DECOSIM_DEBIAN_DEPENDS "python3")
endif()
find_program(DECOSIM_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DECOSIM_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  list(PREPEND DECOSIM_DEBIAN_DEPENDS "libc6 (>= 2.34)" "libncurses6 (>= 6.1)" "libtinfo6 (>= 6.1)")
endif()
list(JOIN DECOSIM_DEBIAN_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnuplot-nox | gnuplot")

include(CPack)
