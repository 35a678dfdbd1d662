# The Debian package (`cpack -G DEB`, the `package` target): quelp_<version>-<revision>_<arch>.deb
# installing to /usr, with the files Debian's policy asks of every package: the copyright
# file (made from LICENSE), changelog.Debian.gz (from packaging/changelog) and compressed
# manual pages. Included by the top CMakeLists.txt after the install rules.

set(QUELP_MAINTAINER "Quelp developers <quelp@fidonet.invalid>"
  CACHE STRING "Maintainer (name <address>) named in the Debian package")

# The package version is the newest entry of packaging/changelog; its upstream part must be
# the project's version, so that the package and `quelp --version` agree.
set(quelp_changelog ${PROJECT_SOURCE_DIR}/packaging/changelog)
set(quelp_license ${PROJECT_SOURCE_DIR}/LICENSE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${quelp_changelog} ${quelp_license})
file(STRINGS ${quelp_changelog} quelp_changelog_top LIMIT_COUNT 1)
if(NOT quelp_changelog_top MATCHES "^quelp \\(([^)-]+)-([^)]+)\\) ")
  message(FATAL_ERROR "packaging/changelog: the first line is not `quelp (VERSION-REVISION) ...`")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog: the newest entry is for ${CMAKE_MATCH_1}, "
    "the project is version ${PROJECT_VERSION}")
endif()
set(quelp_debian_revision ${CMAKE_MATCH_2})

# The copyright file in Debian's machine-readable format: the holder from LICENSE's
# copyright line, the licence text below it as the License paragraph (each line indented
# by a blank, an empty line written as " .").
file(READ ${quelp_license} quelp_license_text)
if(NOT quelp_license_text MATCHES "\nCopyright \\(c\\) ([^\n]+)\n+(.*[^\n])\n*$")
  message(FATAL_ERROR "LICENSE: no `Copyright (c) ...` line followed by the licence text")
endif()
set(QUELP_COPYRIGHT ${CMAKE_MATCH_1})
string(REPLACE "\n" "\n " QUELP_LICENSE_BODY " ${CMAKE_MATCH_2}")
string(REPLACE "\n \n" "\n .\n" QUELP_LICENSE_BODY "${QUELP_LICENSE_BODY}")
set(quelp_package_dir ${PROJECT_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${quelp_package_dir}/copyright @ONLY)
install(FILES ${quelp_package_dir}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The changelog and the manual pages are installed compressed (gzip -9n: the same bytes on
# every build); without gzip the manual pages are installed as they are.
find_program(QUELP_GZIP gzip)
if(QUELP_GZIP)
  set(quelp_compressed "")
  # Each pair: the source below the source tree, the name below the build tree (plus .gz).
  set(quelp_to_compress packaging/changelog packaging/changelog.Debian
    man/quelp.1 man/quelp.1 man/quelp.cfg.5 man/quelp.cfg.5)
  while(quelp_to_compress)
    list(POP_FRONT quelp_to_compress source name)
    set(out ${PROJECT_BINARY_DIR}/${name})
    add_custom_command(OUTPUT ${out}.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${source} ${out}
      COMMAND ${QUELP_GZIP} -9nf ${out}
      DEPENDS ${PROJECT_SOURCE_DIR}/${source}
      COMMENT "Compressing ${source}"
      VERBATIM)
    list(APPEND quelp_compressed ${out}.gz)
  endwhile()
  add_custom_target(quelp_compressed_docs ALL DEPENDS ${quelp_compressed})
  install(FILES ${quelp_package_dir}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${PROJECT_BINARY_DIR}/man/quelp.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_BINARY_DIR}/man/quelp.cfg.5.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)
else()
  message(STATUS "gzip not found: manual pages are installed uncompressed, no changelog")
  install(FILES man/quelp.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES man/quelp.cfg.5 DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)
endif()

# lintian's overrides for the tags that do not apply, each with its reason; only in the
# package's layout.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME quelp)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quelp)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${quelp_debian_revision})
set(CPACK_PACKAGE_CONTACT ${QUELP_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUELP_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Posts canned messages into FidoNet message bases")
# The long description; CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quelp is started from cron or a systemd timer by a FidoNet node or point.
It reads an INI-style configuration of up to 255 canned messages, decides
which of them are due today, and stores each due one as netmail (a numbered
*.msg file) or as echomail in a *.msg directory or a JAM base named by the
mail package's area list. It works beside the tosser, mailer and editor that
use the same bases at the same time.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
configure_file(${PROJECT_SOURCE_DIR}/packaging/cpack-project.cmake.in
  ${quelp_package_dir}/cpack-project.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${quelp_package_dir}/cpack-project.cmake)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
