# The Debian package: in a build tree, `cpack -G DEB` turns the install rules into
# quorvix-level-editor_VERSION_ARCH.deb. Only a build with the windows has everything it ships.
if(NOT QUORVIX_GUI)
  return()
endif()

include(GNUInstallDirs)
set(QUORVIX_PACKAGE_NAME quorvix-level-editor)
set(QUORVIX_PACKAGE_MAINTAINER "Quorvix Level Editor developers <maintainers@quorvix.org>"
    CACHE STRING "Maintainer field of the Debian package")
set(QUORVIX_PACKAGE_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/${QUORVIX_PACKAGE_NAME})

# Debian installs manual pages and changelogs compressed, with gzip -9n so that no name or time
# stamp makes two builds of the same text differ.
find_program(QUORVIX_GZIP gzip REQUIRED)
set(packaging_out ${PROJECT_BINARY_DIR}/packaging)
set(packaging_gzipped)
foreach(name quorvix-editor.1 quorvix-check.1 quorvix-generate.1 changelog)
  set(source ${PROJECT_SOURCE_DIR}/packaging/${name})
  set(gzipped ${packaging_out}/${name}.gz)
  add_custom_command(
    OUTPUT ${gzipped}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${packaging_out}
    COMMAND sh -c "\"$0\" -9n -c \"$1\" > \"$2\"" ${QUORVIX_GZIP} ${source} ${gzipped}
    DEPENDS ${source}
    VERBATIM)
  list(APPEND packaging_gzipped ${gzipped})
endforeach()
add_custom_target(quorvix_packaging_files ALL DEPENDS ${packaging_gzipped})

install(FILES ${packaging_out}/quorvix-editor.1.gz ${packaging_out}/quorvix-check.1.gz
              ${packaging_out}/quorvix-generate.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${packaging_out}/changelog.gz
        DESTINATION ${QUORVIX_PACKAGE_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${QUORVIX_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quorvix Level Editor developers")
set(CPACK_PACKAGE_CONTACT ${QUORVIX_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "level editor for an 8 x 8 tile puzzle")
# Control-file lines stay within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION [=[
A desktop tool for making levels of an 8 x 8 tile puzzle. Paint walls, stones
and three kinds of blocks onto the board, give the level a caption, a move
limit and a password, and press Save: the level goes to the clipboard as an
assembler listing, ready to paste into a source file. A test window play-tests
the level, and a live check tells whether it can be cleared within its limit.

The package also holds quorvix-check, a command-line tool that proves for each
level of a listing file whether it can be cleared within its move limit, with
a shortest solution, and quorvix-generate, which writes levels that need
exactly a given number of moves, each proven by the solver.]=])
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# Plain strip keeps the compilers' .comment and .note sections, which dh_strip would drop.
file(CONFIGURE OUTPUT ${packaging_out}/strip-notes.cmake @ONLY CONTENT [=[
file(GLOB_RECURSE binaries "${CPACK_TEMPORARY_DIRECTORY}/*/bin/*"
     "${CPACK_TEMPORARY_DIRECTORY}/*/libexec/*")
foreach(binary IN LISTS binaries)
  execute_process(COMMAND "@CMAKE_STRIP@" --remove-section=.comment --remove-section=.note
                          "${binary}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
]=])
set(CPACK_PRE_BUILD_SCRIPTS ${packaging_out}/strip-notes.cmake)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUORVIX_PACKAGE_MAINTAINER})
# Depends comes from the libraries the binaries link, through dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
