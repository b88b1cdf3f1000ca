# Install rules. Each folder calls these next to the target they install, so a
# target and its rule are read together. What an install holds is listed in
# testing/install/installed-files; testing/install/check-install compares a
# real install with that list.
#
# Components: "runtime" (shared libraries, programs, man pages: what a machine
# needs to run the suite) and "development" (headers, the libraries' link
# names, pkg-config and CMake package files).

# The Debian way of naming the library directory (lib/x86_64-linux-gnu) for
# every prefix, so a package made for /usr and an install into any other
# prefix lay out the same tree; ld.so searches both multiarch directories.
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT DEFINED CMAKE_INSTALL_LIBDIR)
  set(CMAKE_INSTALL_LIBDIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}" CACHE PATH "Object code libraries (LIBDIR)")
endif()
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Programs that are not for a person to start (the FTP server's
# authentication program, the installer) live here, not in bin.
set(ORB_INSTALL_PRIVATE_BINDIR "${CMAKE_INSTALL_LIBEXECDIR}/orbitane")

# Installed programs and libraries find the suite's libraries relative to
# their own place ($ORIGIN), so an install into any prefix runs as it lies.

# orb_install_library(TARGET EXPORT PACKAGE [EXPORT_NAME NAME]): a shared
# library with its SONAME (lib<name>.so.1) and version, in the CMake package
# PACKAGE (orb_install_package) as the imported target PACKAGE::NAME
# (PACKAGE::TARGET without EXPORT_NAME).
function(orb_install_library target)
  cmake_parse_arguments(arg "" "EXPORT;EXPORT_NAME" "" ${ARGN})
  set_target_properties(${target} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    INSTALL_RPATH "$ORIGIN")
  if(arg_EXPORT_NAME)
    set_target_properties(${target} PROPERTIES EXPORT_NAME ${arg_EXPORT_NAME})
  endif()
  install(TARGETS ${target} EXPORT ${arg_EXPORT}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endfunction()

# orb_install_program(TARGET [PRIVATE] [DEVELOPMENT EXPORT PACKAGE]): a
# program in bin, or with PRIVATE in libexec/orbitane, for programs that
# other programs start. With DEVELOPMENT, a tool for building programs: it
# goes with the development files, in the CMake package PACKAGE as the
# imported target PACKAGE::TARGET.
function(orb_install_program target)
  cmake_parse_arguments(arg "PRIVATE;DEVELOPMENT" "EXPORT" "" ${ARGN})
  set(destination ${CMAKE_INSTALL_BINDIR})
  if(arg_PRIVATE)
    set(destination ${ORB_INSTALL_PRIVATE_BINDIR})
  endif()
  file(RELATIVE_PATH libdir ${CMAKE_INSTALL_PREFIX}/${destination} ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR})
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${libdir}")
  if(arg_DEVELOPMENT)
    install(TARGETS ${target} EXPORT ${arg_EXPORT} RUNTIME DESTINATION ${destination} COMPONENT development)
  else()
    install(TARGETS ${target} RUNTIME DESTINATION ${destination} COMPONENT runtime)
  endif()
endfunction()

# orb_install_script(FILE DESTINATION DIR REPLACE TEXT WITH TEXT): a script
# installed into DIR, whose installed copy has TEXT (which must be in it)
# replaced, so that it names installed files instead of the build tree's.
function(orb_install_script file)
  cmake_parse_arguments(arg "" "DESTINATION;REPLACE;WITH" "" ${ARGN})
  file(READ ${file} script)
  string(REPLACE "${arg_REPLACE}" "${arg_WITH}" installed "${script}")
  if(installed STREQUAL script)
    message(FATAL_ERROR "${file} no longer holds ${arg_REPLACE}")
  endif()
  get_filename_component(name ${file} NAME)
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/installed-scripts/${name})
  file(WRITE ${copy} "${installed}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  install(PROGRAMS ${copy} DESTINATION ${arg_DESTINATION} COMPONENT runtime)
endfunction()

# orb_install_manpage(FILE [DEVELOPMENT] [USAGE COMMAND ARGS...]): a man
# page written in man(7) markup, installed compressed into its section's
# directory (the section is the file's extension), and rendered by a test
# that fails on any warning of the formatter and, with USAGE, on an option
# that COMMAND ARGS prints and the page leaves out. DEVELOPMENT puts it with
# the development files, beside the tool it describes.
function(orb_install_manpage file)
  cmake_parse_arguments(arg "DEVELOPMENT" "" "USAGE" ${ARGN})
  set(component runtime)
  if(arg_DEVELOPMENT)
    set(component development)
  endif()
  get_filename_component(name ${file} NAME)
  get_filename_component(source ${file} ABSOLUTE)
  string(REGEX REPLACE ".*\\.([1-9])$" "\\1" section ${name})
  set(compressed ${PROJECT_BINARY_DIR}/man/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND gzip -9nc ${source} > ${compressed}
    DEPENDS ${source} VERBATIM)
  add_custom_target(manpage-${name} ALL DEPENDS ${compressed})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT ${component})
  add_test(NAME manpage-${name} COMMAND ${PROJECT_SOURCE_DIR}/testing/install/check-manpage ${source} ${arg_USAGE})
endfunction()

# orb_install_package(NAME HEADERS DIR DESCRIPTION TEXT LIBS FLAGS
#                     [REQUIRES PKG...] [DEPENDENCIES PKG...]
#                     [CMAKE_FILES FILE...]): the public headers of the
# libraries of export set NAME (DIR is the folder a program includes them
# from, such as include/ravelkit for <ravelkit/hstrcls.h>), and the package
# files that let a program outside this tree use them: NAME.pc for
# pkg-config (LIBS its link flags, REQUIRES the pkg-config packages it
# builds on) and NAMEConfig.cmake for find_package(NAME), with imported
# targets NAME::<target> (DEPENDENCIES the CMake packages those targets link
# against) and the CMake functions of the CMAKE_FILES, which it includes.
# The .pc file is written when it is installed, so that it names the prefix
# actually installed into.
function(orb_install_package name)
  cmake_parse_arguments(arg "" "HEADERS;DESCRIPTION;LIBS" "REQUIRES;DEPENDENCIES;CMAKE_FILES" ${ARGN})
  install(DIRECTORY ${arg_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development
    FILES_MATCHING PATTERN "*.h")
  set(cmakedir ${CMAKE_INSTALL_LIBDIR}/cmake/${name})
  install(EXPORT ${name} NAMESPACE ${name}:: FILE ${name}Targets.cmake
    DESTINATION ${cmakedir} COMPONENT development)

  set(dependencies "")
  foreach(dependency IN LISTS arg_DEPENDENCIES)
    string(APPEND dependencies "find_dependency(${dependency})\n")
  endforeach()
  set(functions "")
  foreach(file IN LISTS arg_CMAKE_FILES)
    get_filename_component(file_name ${file} NAME)
    string(APPEND functions "include(\"\${CMAKE_CURRENT_LIST_DIR}/${file_name}\")\n")
  endforeach()
  set(config ${CMAKE_CURRENT_BINARY_DIR}/${name}Config.cmake)
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/package-config.cmake.in ${config}
    INSTALL_DESTINATION ${cmakedir})
  write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/${name}ConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
  install(FILES ${config} ${CMAKE_CURRENT_BINARY_DIR}/${name}ConfigVersion.cmake ${arg_CMAKE_FILES}
    DESTINATION ${cmakedir} COMPONENT development)

  list(JOIN arg_REQUIRES " " requires)
  set(description ${arg_DESCRIPTION})
  set(libs ${arg_LIBS})
  set(prefix "@prefix@")  # filled in when installed
  set(template ${CMAKE_CURRENT_BINARY_DIR}/${name}.pc.in)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/package.pc.in ${template} @ONLY)
  set(pc "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig/${name}.pc")
  install(CODE "
    set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
    configure_file(\"${template}\" \"${pc}\" @ONLY)
    message(STATUS \"Installing: ${pc}\")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"${pc}\")"
    COMPONENT development)
endfunction()

# Writes the list of programs and shared libraries outside the test, benchmark,
# fuzz and example folders, each with the file it builds, for check-install: each of
# them must be installed, so a new program without its install rule is seen.
function(orb_write_installable_targets)
  set(lines "")
  orb_collect_targets(${PROJECT_SOURCE_DIR} lines)
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/installable-targets.txt CONTENT "${lines}")
endfunction()

function(orb_collect_targets directory out)
  set(lines "${${out}}")
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${directory})
  if(NOT folder MATCHES "^examples(/|$)|(^|/)(tests|testing|bench|fuzz)(/|$)")
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "EXECUTABLE" OR type STREQUAL "SHARED_LIBRARY")
        string(APPEND lines "${target} $<TARGET_FILE_NAME:${target}>\n")
      endif()
    endforeach()
  endif()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    orb_collect_targets(${subdirectory} lines)
  endforeach()
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()
