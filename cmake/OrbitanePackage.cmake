# The Debian packages, made with CPack from the install rules' components
# (scripts/package): orbitane, the runtime (shared libraries, programs, man
# pages), and orbitane-dev, what building on the libraries needs (headers,
# link names, pkg-config and CMake package files).
set(ORB_PACKAGE_CONTACT "Orbitane developers <developers@orbitane.invalid>")

# Each package carries the copyright and the changelog in its documentation
# folder, as Debian's packages do. These files are for the packages only: a
# plain install (of all components) leaves them out.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog latest LIMIT_COUNT 1)
if(NOT latest MATCHES "^orbitane \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog has no entry for version ${PROJECT_VERSION} at its top")
endif()
set(changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > ${changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(package-changelog ALL DEPENDS ${changelog})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${changelog}
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/orbitane COMPONENT runtime EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${changelog}
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/orbitane-dev COMPONENT development EXCLUDE_FROM_ALL)
# The libraries ship with the programs in one package (packaging/lintian-overrides
# says why).
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME orbitane
  COMPONENT runtime EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orbitane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# Installed with DESTDIR, so that the .pc files, written when they are
# installed, name /usr and not the staging directory.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ORB_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SOURCE orbitane)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME orbitane)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION net)
# The shared libraries' own dependencies are read from them (dpkg-shlibdeps);
# these are what they start or load by name: unzip for the installer's
# archives, the faces the window system asks fontconfig for (Arial, Times New
# Roman and Courier New have their widths in Liberation; DejaVu for the rest),
# python3 for mkmedium.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "unzip, fonts-liberation2, fonts-dejavu-core, python3")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SUGGESTS "pure-ftpd")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "FTP user administration and PM libraries of the Orbitane suite
The delivered half of the Orbitane Internet suite, brought from OS/2 to
Linux: Gatelist adds, changes and removes the users of the suite's FTP
server (a password file and directory access lists); ftpd-run serves them
with pure-ftpd through ftpd-auth. The shared libraries that the suite's
programs are built on: ravelkit (strings and paths), quorvane (log,
profiles, control wrappers, TCP and SMTP clients), vistrel (an application
framework for PM programs) and the platform layer with its own window
system, shown in an SDL window or run headless. pmctl drives such programs
from outside; vistrel-notepad is a small editor built on vistrel.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME orbitane-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
# pmrc, the resource compiler, runs the C preprocessor over the scripts; its
# libraries are read from it, as the runtime package's are, the suite's own
# found in the build tree (the runtime package, which it depends on
# exactly, holds them).
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/lib)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "orbitane (= ${PROJECT_VERSION}), cpp")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "development files for the libraries of the Orbitane suite
What building a program on the Orbitane libraries ravelkit, quorvane,
vistrel and the platform layer needs: their headers, the link names of the
shared libraries, pkg-config files (ravelkit, quorvane, vistrel,
orbitane-platform) and CMake packages for find_package, and pmrc, the
compiler of PM resource scripts, with the CMake function that runs it.")

include(CPack)
