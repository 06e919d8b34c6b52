# `cmake --install` puts the program, its encoder front-ends and a factory Config.ini in one
# folder of their own (the program keeps Config.ini beside itself), a link to the program in
# bin/, and a desktop entry with its icon, so PocketReel shows up in the desktop's menu.
# Config.ini must be writable by the user: install into a prefix of the user's own, such as
# `cmake --install build --prefix ~/.local`.
include(GNUInstallDirs)

set(POCKETREEL_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/pocketreel)

if(TARGET pocketreel)
  install(TARGETS pocketreel RUNTIME DESTINATION ${POCKETREEL_INSTALL_DIR})
endif()
foreach(_tool msavcoder msavcoder2)
  if(TARGET ${_tool})
    install(TARGETS ${_tool} RUNTIME DESTINATION ${POCKETREEL_INSTALL_DIR})
  endif()
endforeach()

install(CODE "
  set(_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${POCKETREEL_INSTALL_DIR}\")
  set(SOURCE \"${CMAKE_SOURCE_DIR}/resources/Config.ini\")
  set(TARGET \"\${_dir}/Config.ini\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/PlaceFactoryConfig.cmake\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(CREATE_LINK \"../${POCKETREEL_INSTALL_DIR}/pocketreel\"
       \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/pocketreel\" SYMBOLIC)
  set(POCKETREEL_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${POCKETREEL_INSTALL_DIR}/pocketreel\")
  configure_file(\"${CMAKE_SOURCE_DIR}/resources/desktop/pocketreel.desktop.in\"
                 \"${CMAKE_BINARY_DIR}/pocketreel.desktop\" @ONLY)
  file(INSTALL \"${CMAKE_BINARY_DIR}/pocketreel.desktop\"
       DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
")
install(FILES resources/desktop/pocketreel.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
