# The Debian package "sledix": `cpack -G DEB` in the build folder (scripts/package.sh builds what it
# holds and runs it) packs what `cmake --install` places under /usr, with the four programs' desktop
# entries and icons, the commands' manual pages, and the copyright file and the changelog that
# Debian's policy asks for.
include(GNUInstallDirs)

set(SLEDIX_PACKAGE_PROGRAMS admin report live keeper)
set(SLEDIX_PACKAGE_MAINTAINER "Sledix developers <developers@sledix.example>"
    CACHE STRING "The package's maintainer, \"name <address>\"")

# Each program's desktop entry (sledix-<program>.desktop, starting the command sledix-<program>).
foreach(program ${SLEDIX_PACKAGE_PROGRAMS})
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/sledix-${program}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endforeach()

# The menu icons are the programs' window icons (<program>/program/<program>.png, 48 pixels), named
# sledix-<program> in the hicolor theme: the 48-pixel one as it is, the smaller sizes of menus and
# panels scaled down from it at build time. No larger sizes: a copy scaled up from 48 pixels would
# show nothing more than the desktop's own scaling of it. The PNG files get no time stamps, so
# that the same source gives the same package.
# ImageMagick's own name for its convert first: another "convert" may stand earlier on the PATH.
find_program(SLEDIX_IMAGEMAGICK_CONVERT NAMES convert-im6.q16 convert)
if(NOT SLEDIX_IMAGEMAGICK_CONVERT)
  message(FATAL_ERROR "ImageMagick's convert makes the icon sizes: run scripts/setup.sh")
endif()
set(SLEDIX_ICON_SIZE 48)
set(SLEDIX_SCALED_ICON_SIZES 16 22 24 32)
set(icon_theme ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
set(scaled_icons)
foreach(program ${SLEDIX_PACKAGE_PROGRAMS})
  set(source ${CMAKE_SOURCE_DIR}/${program}/program/${program}.png)
  install(FILES ${source} DESTINATION ${icon_theme}/${SLEDIX_ICON_SIZE}x${SLEDIX_ICON_SIZE}/apps
          RENAME sledix-${program}.png)
  foreach(size ${SLEDIX_SCALED_ICON_SIZES})
    set(icon ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}/apps/sledix-${program}.png)
    add_custom_command(OUTPUT ${icon}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}/apps
                       COMMAND ${SLEDIX_IMAGEMAGICK_CONVERT} ${source} -resize ${size}x${size} -strip
                               -define png:exclude-chunks=date,time ${icon}
                       DEPENDS ${source}
                       COMMENT "Icon sledix-${program} of ${size} pixels"
                       VERBATIM)
    list(APPEND scaled_icons ${icon})
  endforeach()
endforeach()
add_custom_target(sledix_icons ALL DEPENDS ${scaled_icons})
install(DIRECTORY ${CMAKE_BINARY_DIR}/packaging/icons/ DESTINATION ${icon_theme})

# /usr/share/doc/sledix: the copyright and the changelog of this version, compressed without a
# name or time stamp (gzip -n) as Debian's policy asks. Its date is the version's date.
execute_process(COMMAND date -u -R -d "${SLEDIX_VERSION_DATE} 12:00:00"
                OUTPUT_VARIABLE SLEDIX_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
                   COMMAND gzip -9 -n -f -k ${CMAKE_BINARY_DIR}/packaging/changelog
                   DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog
                   VERBATIM)
add_custom_target(sledix_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
set(package_docs ${CMAKE_INSTALL_DATADIR}/doc/sledix)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${package_docs})

# A manual page for each command, with this version and its date, compressed as the changelog.
# The four programs' pages share their options, first start, lock folder and files.
file(READ ${CMAKE_SOURCE_DIR}/packaging/man/common.man SLEDIX_MAN_COMMON)
file(READ ${CMAKE_SOURCE_DIR}/packaging/man/commonfiles.man SLEDIX_MAN_COMMON_FILES)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/man/common.man
             ${CMAKE_SOURCE_DIR}/packaging/man/commonfiles.man)
set(manual_pages)
list(TRANSFORM SLEDIX_PACKAGE_PROGRAMS PREPEND sledix- OUTPUT_VARIABLE commands)
foreach(command ${commands} sledix-sample)
  set(page ${CMAKE_BINARY_DIR}/packaging/man/${command}.1)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/man/${command}.1 ${page} @ONLY)
  add_custom_command(OUTPUT ${page}.gz
                     COMMAND gzip -9 -n -f -k ${page}
                     DEPENDS ${page}
                     VERBATIM)
  list(APPEND manual_pages ${page}.gz)
endforeach()
add_custom_target(sledix_manual_pages ALL DEPENDS ${manual_pages})
install(FILES ${manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The lock folder that the programs of every account of group sledix share (/run/sledix, made at
# every boot by systemd-tmpfiles), and the script that makes the group and the folder when the
# package is installed.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/sledix.tmpfiles DESTINATION lib/tmpfiles.d
        RENAME sledix.conf)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/packaging/postinst)

# Everything the package holds, which scripts/package.sh builds before cpack packs it (cpack
# itself builds nothing with Ninja).
add_custom_target(sledix_package_files)
add_dependencies(sledix_package_files ${SLEDIX_PACKAGE_PROGRAMS} admin_sample sledix_icons sledix_changelog
                 sledix_manual_pages)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sledix)
set(CPACK_PACKAGE_VENDOR "Sledix developers")
set(CPACK_PACKAGE_CONTACT ${SLEDIX_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "processing of the measurements of a track inspection car")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "The system finds the deviations of a railway track from the norms\n"
       "(oversteps) in the measurements of a track inspection car: track geometry,\n"
       "rail wear, joints, profile and coordinates. It rates each kilometre,\n"
       "evaluates curves, keeps everything in a Firebird database with the a-priori\n"
       "description of the track, and produces charts, tapes, HTML and XML reports\n"
       "and export packages.\n"
       "\n"
       "Four programs share one database: sledix-admin (evaluation), sledix-report\n"
       "(report forms), sledix-live (on the car, in real time) and sledix-keeper\n"
       "(database editor and imports); sledix-sample makes a sample database to try\n"
       "them on. The user texts are in Russian.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link, with their versions, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the programs load or start at run time, which dpkg-shlibdeps cannot see: the embedded
# Firebird engine (the plugin Engine12 with its character sets and plugin list, which the client
# library libfbclient2 loads), the fonts the charts are drawn in (Liberation Sans for Arial), and
# xdg-open, which opens produced files with the desktop's programs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "firebird3.0-server-core, fonts-liberation, xdg-utils")
# The open modes named after the office programs and the browser, and the Firebird server that
# `sledix-keeper install` sets up for databases kept on a server.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libreoffice-writer, libreoffice-calc, www-browser, firebird3.0-server")
# The programs without their debugging information: 61 MB installed instead of 430 MB.
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# The package built into a temporary folder and checked as a file list, control fields, desktop
# entries, lintian's verdict and its unpacked files (packaging/tests/package_test.sh); after the
# build, as every test.
add_test(NAME sledix_package
         COMMAND bash ${CMAKE_SOURCE_DIR}/packaging/tests/package_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
set_tests_properties(sledix_package PROPERTIES LABELS package TIMEOUT 300)
