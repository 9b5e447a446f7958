# Installs the game the way Debian lays out games, and builds a .deb of it with CPack:
#   <prefix>/games/verdaxis                  the launcher players run
#   <prefix>/games/verdaxis-bin              the game itself
#   <prefix>/share/games/verdaxis/Verdaxis/  the asset tree, its font a link to fonts-liberation2's
#   <prefix>/share/doc/verdaxis/             README, copyright, changelog.Debian.gz
#   <prefix>/share/man/man6/                 the manual page
#   <prefix>/share/applications/, <prefix>/share/icons/hicolor/   the menu entry and its icon
# The game reads its assets relative to the working directory, so the launcher changes into
# the data folder before it starts the game.

set(VERDAXIS_INSTALL_BINDIR games CACHE STRING "Folder below the prefix for the launcher and the game")
set(VERDAXIS_INSTALL_DATADIR share/games/verdaxis CACHE STRING "Folder below the prefix that holds the asset tree")
set(VERDAXIS_PACKAGE_MAINTAINER "Verdaxis developers <verdaxis@example.org>"
    CACHE STRING "Maintainer line of the Debian package")
# Build folders made before the placeholder got a real domain still hold the old one, which
# lintian rejects as a mail host.
if(VERDAXIS_PACKAGE_MAINTAINER STREQUAL "Verdaxis developers <verdaxis@localhost>")
    set(VERDAXIS_PACKAGE_MAINTAINER "Verdaxis developers <verdaxis@example.org>"
        CACHE STRING "Maintainer line of the Debian package" FORCE)
endif()
# The package is ours but not native to Debian: the version carries a Debian revision, and the
# packaging history goes into changelog.Debian.gz, whose first entry must name that version.
set(VERDAXIS_DEBIAN_REVISION 1)
set(VERDAXIS_DEB_VERSION ${PROJECT_VERSION}-${VERDAXIS_DEBIAN_REVISION})
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog VERDAXIS_CHANGELOG_TOP LIMIT_COUNT 1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog)
string(FIND "${VERDAXIS_CHANGELOG_TOP}" "verdaxis (${VERDAXIS_DEB_VERSION}) " VERDAXIS_CHANGELOG_MATCH)
if(NOT VERDAXIS_CHANGELOG_MATCH EQUAL 0)
    message(FATAL_ERROR "packaging/changelog starts with \"${VERDAXIS_CHANGELOG_TOP}\"; "
                        "the package is version ${VERDAXIS_DEB_VERSION}: add an entry for it")
endif()

# The launcher finds the data folder relative to where it lies, so an install into any prefix
# or an unpacked package in a scratch folder works as well as /usr.
file(RELATIVE_PATH VERDAXIS_DATA_FROM_BINDIR
     /prefix/${VERDAXIS_INSTALL_BINDIR} /prefix/${VERDAXIS_INSTALL_DATADIR})
configure_file(${CMAKE_SOURCE_DIR}/tools/launcher/verdaxis.in ${CMAKE_BINARY_DIR}/launcher/verdaxis @ONLY)

install(PROGRAMS ${CMAKE_BINARY_DIR}/launcher/verdaxis DESTINATION ${VERDAXIS_INSTALL_BINDIR})
# Installed under another name, since the launcher takes the game's name in the games folder.
install(PROGRAMS $<TARGET_FILE:verdaxis> DESTINATION ${VERDAXIS_INSTALL_BINDIR} RENAME verdaxis-bin)
# install(PROGRAMS) does not strip by itself; `cmake --install --strip` and CPack expect it to.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VERDAXIS_INSTALL_BINDIR}/verdaxis-bin\"
            COMMAND_ERROR_IS_FATAL ANY)
    endif()")
# The font is the system's Liberation Sans (the package depends on fonts-liberation2), linked
# in place of the copy the build tree keeps so the game also runs without being installed.
install(DIRECTORY ${CMAKE_BINARY_DIR}/Verdaxis DESTINATION ${VERDAXIS_INSTALL_DATADIR}
        REGEX "/Verdaxis/ttf_Fonts/arial\\.ttf$" EXCLUDE)

# Installs a symbolic link the way Debian policy wants it: relative when the link and its target
# share their top-level folder, absolute otherwise. Decided at install time, for the prefix the
# files will live under (DESTDIR, where CPack stages them, is not part of it). A relative target
# is taken from the prefix.
function(verdaxis_install_link target link)
    install(CODE "
        set(_target \"${target}\")
        if(NOT IS_ABSOLUTE \"\${_target}\")
            set(_target \"\${CMAKE_INSTALL_PREFIX}/\${_target}\")
        endif()
        set(_link \"\${CMAKE_INSTALL_PREFIX}/${link}\")
        string(REGEX MATCH \"^/[^/]*\" _targetTop \"\${_target}\")
        string(REGEX MATCH \"^/[^/]*\" _linkTop \"\${_link}\")
        get_filename_component(_linkDir \"\${_link}\" DIRECTORY)
        if(_targetTop STREQUAL _linkTop)
            file(RELATIVE_PATH _target \"\${_linkDir}\" \"\${_target}\")
        endif()
        message(STATUS \"Installing: \$ENV{DESTDIR}\${_link} -> \${_target}\")
        file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${_linkDir}\")
        file(CREATE_LINK \"\${_target}\" \"\$ENV{DESTDIR}\${_link}\" SYMBOLIC)
        list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\$ENV{DESTDIR}\${_link}\")")
endfunction()
verdaxis_install_link(${VERDAXIS_FONT_SOURCE} ${VERDAXIS_INSTALL_DATADIR}/Verdaxis/ttf_Fonts/arial.ttf)

# Debian compresses documentation and manual pages with gzip -9n: no name or time stamp in the
# header, so the same text always gives the same bytes.
find_program(VERDAXIS_GZIP gzip REQUIRED)
set(VERDAXIS_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
set(VERDAXIS_GZIPPED)
function(verdaxis_gzip source name)
    set(staged ${VERDAXIS_PACKAGING_DIR}/gz/${name})
    add_custom_command(OUTPUT ${staged}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${staged}
        COMMAND ${VERDAXIS_GZIP} -9nf ${staged}
        DEPENDS ${source} VERBATIM)
    set(VERDAXIS_GZIPPED ${VERDAXIS_GZIPPED} ${staged}.gz PARENT_SCOPE)
endfunction()
configure_file(${CMAKE_SOURCE_DIR}/packaging/verdaxis.6.in ${VERDAXIS_PACKAGING_DIR}/verdaxis.6 @ONLY)
verdaxis_gzip(${VERDAXIS_PACKAGING_DIR}/verdaxis.6 verdaxis.6)
verdaxis_gzip(${CMAKE_SOURCE_DIR}/packaging/changelog changelog.Debian)
add_custom_target(verdaxis_packaging ALL DEPENDS ${VERDAXIS_GZIPPED})

install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/packaging/copyright
              ${VERDAXIS_PACKAGING_DIR}/gz/changelog.Debian.gz
        DESTINATION share/doc/verdaxis)
install(FILES ${VERDAXIS_PACKAGING_DIR}/gz/verdaxis.6.gz DESTINATION share/man/man6)
# The game proper is in the games folder too, so it gets the launcher's page.
verdaxis_install_link(share/man/man6/verdaxis.6.gz share/man/man6/verdaxis-bin.6.gz)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/verdaxis.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/verdaxis.svg DESTINATION share/icons/hicolor/scalable/apps)

find_program(VERDAXIS_DPKG dpkg)
if(VERDAXIS_DPKG)
    execute_process(COMMAND ${VERDAXIS_DPKG} --print-architecture
        OUTPUT_VARIABLE VERDAXIS_DEB_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE)
else()
    set(VERDAXIS_DEB_ARCHITECTURE amd64)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME verdaxis)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VERDAXIS_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D action game: a robot with a lightsaber tends a planet's plant field")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Staged through DESTDIR, so the install code sees /usr as its prefix and makes its links for it.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX ${CPACK_PACKAGING_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VERDAXIS_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${VERDAXIS_DEB_ARCHITECTURE})
# CPack puts the summary above this as the first line of the Description field.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "You steer a robot over a planet surface under a pink-planet sky. Plants
spring up at random in a field of sixteen slots; charge the lightsaber at a
power-up and swing it next to a red plant to disintegrate it. The game is
decided when every slot is taken. Needs OpenGL 3.3.")
# The library packages come from the binary's own links, so they stay right when a library
# moves to a new soname.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Added to the library packages: the font the asset tree links to.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VERDAXIS_DEBIAN_REVISION})
# OpenGL needs a driver behind libglvnd; Mesa's is the one every Debian machine can have.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(VERDAXIS_DEB_FILE_NAME ${CPACK_PACKAGE_NAME}_${VERDAXIS_DEB_VERSION}_${VERDAXIS_DEB_ARCHITECTURE}.deb)
set(CPACK_DEBIAN_FILE_NAME ${VERDAXIS_DEB_FILE_NAME})
include(CPack)
