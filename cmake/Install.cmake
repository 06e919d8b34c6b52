# `cmake --install` puts the program, its encoder front-ends and a factory Config.ini in one
# folder of their own, a link to the program in bin/, and what the desktop needs: the desktop
# entry (the menu, and "Open with" for every video type the program accepts), the AppStream
# metainfo and the icon at each size. Any prefix will do: a program that cannot write beside
# itself keeps each user's Config.ini in ~/.config/PocketReel/.
include(GNUInstallDirs)

set(POCKETREEL_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/pocketreel)
set(_desktop_files ${CMAKE_SOURCE_DIR}/resources/desktop)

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
  set(PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${POCKETREEL_INSTALL_DIR}/pocketreel\")
  set(TEMPLATE \"${_desktop_files}/${POCKETREEL_APP_ID}.desktop.in\")
  set(OUTPUT \"${CMAKE_BINARY_DIR}/desktop/${POCKETREEL_APP_ID}.desktop\")
  set(APPLICATIONS_DIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/InstallDesktopEntry.cmake\")
")
install(FILES ${_desktop_files}/${POCKETREEL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${_desktop_files}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
