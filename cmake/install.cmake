# Installing like a Unix tool (`cmake --install`) and packaging it as a .deb (`cpack -G DEB`).
include(GNUInstallDirs)

install(TARGETS tav_lst RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/man/tav_lst.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Where bash-completion looks for a command's completion, named after the command.
install(FILES ${PROJECT_SOURCE_DIR}/completion/tav_lst.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME tav_lst)

# The licence, where Debian keeps a package's: in its machine-readable copyright format.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tav-lst)

# Debian names packages without underscores; the file keeps the program's own name.
set(TAV_PACKAGE_MAINTAINER "tav_lst developers <tav_lst@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

execute_process(COMMAND dpkg --print-architecture
                OUTPUT_VARIABLE tav_deb_architecture
                OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_QUIET)
if(NOT tav_deb_architecture)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    set(tav_deb_architecture amd64)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    set(tav_deb_architecture arm64)
  else()
    set(tav_deb_architecture ${CMAKE_SYSTEM_PROCESSOR})
  endif()
endif()

set(CPACK_PACKAGE_NAME tav-lst)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "tav_lst developers")
set(CPACK_PACKAGE_CONTACT "${TAV_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "paginated source listings of BASIC and C programs for terminal and printer")
# One line of the package's long description per line here.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "tav_lst lists one BASIC or C source file as numbered, paginated pages,\n"
  "on the terminal one screen at a time, or on a printer through CUPS or a\n"
  "device file. Every page carries a header with the file name and the date\n"
  "and time; the first page shows the file's own date. Tabs are expanded,\n"
  "form feeds start new pages, and over-long lines are split at blanks or\n"
  "language delimiters and continued, indented like the line they came from.\n"
  "Printed listings can be drawn as PDF, one sheet per page.")
set(CPACK_PACKAGE_FILE_NAME "tav_lst_${PROJECT_VERSION}_${tav_deb_architecture}")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}.deb")
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${tav_deb_architecture})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TAV_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The runtime libraries the binary links, found by dpkg-shlibdeps (from dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The PDF module's libraries (cairo, pango, libpaper) come from dpkg-shlibdeps too: it
# reads every binary of the package. Its font is a dependency of its own, as no library
# names it; a CJK font is for those who list CJK text.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# libcups is loaded only when a listing goes to the print spooler;
# bash-completion loads the completion installed with the program.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcups2, bash-completion")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client, fonts-noto-cjk")

# Debian keeps manual pages compressed; `cmake --install` leaves the page as it is. CPack runs
# this on its staging tree before it builds the package.
set(tav_compress_script ${PROJECT_BINARY_DIR}/tav_compress_man_pages.cmake)
file(CONFIGURE OUTPUT ${tav_compress_script} @ONLY CONTENT [[
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.[1-9]")
list(FILTER pages INCLUDE REGEX "/man/man[1-9]/[^/]+$")
foreach(page IN LISTS pages)
  execute_process(COMMAND gzip -9nf "${page}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
]])
set(CPACK_PRE_BUILD_SCRIPTS ${tav_compress_script})

set(CPACK_GENERATOR DEB)
include(CPack)
