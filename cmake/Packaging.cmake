# Installs the game the way Debian lays out games, and builds a .deb of it with CPack:
#   <prefix>/games/verdaxis                  the launcher players run
#   <prefix>/games/verdaxis-bin              the game itself
#   <prefix>/share/games/verdaxis/Verdaxis/  the asset tree
# The game reads its assets relative to the working directory, so the launcher changes into
# the data folder before it starts the game.

set(VERDAXIS_INSTALL_BINDIR games CACHE STRING "Folder below the prefix for the launcher and the game")
set(VERDAXIS_INSTALL_DATADIR share/games/verdaxis CACHE STRING "Folder below the prefix that holds the asset tree")
set(VERDAXIS_PACKAGE_MAINTAINER "Verdaxis developers <verdaxis@localhost>"
    CACHE STRING "Maintainer line of the Debian package")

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
        execute_process(COMMAND \"${CMAKE_STRIP}\"
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VERDAXIS_INSTALL_BINDIR}/verdaxis-bin\"
            COMMAND_ERROR_IS_FATAL ANY)
    endif()")
install(DIRECTORY ${CMAKE_BINARY_DIR}/Verdaxis DESTINATION ${VERDAXIS_INSTALL_DATADIR})
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION share/doc/verdaxis)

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
# OpenGL needs a driver behind libglvnd; Mesa's is the one every Debian machine can have.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(VERDAXIS_DEB_FILE_NAME ${CPACK_PACKAGE_NAME}_${PROJECT_VERSION}_${VERDAXIS_DEB_ARCHITECTURE}.deb)
set(CPACK_DEBIAN_FILE_NAME ${VERDAXIS_DEB_FILE_NAME})
include(CPack)
