# `cmake --install` puts the program, its encoder front-ends and the factory Config.ini in one
# folder of their own, a link to the program in bin/, and what the desktop needs: the desktop
# entry (the menu, and "Open with" for every video type the program accepts), the AppStream
# metainfo, the icon at each size, the manual page and the licence. Any prefix will do. The
# installed copy is never portable (it gets no marker file), so whoever runs it, root
# included, keeps Config.ini and the temporary files in their own XDG folders and the
# installed files stay as they were installed.
#
# Every file and link installed is listed in install_manifest.txt, so removing what it lists
# removes the installation; nothing is written into the build folder at install time, so a
# build folder the installing user cannot write still installs.
include(GNUInstallDirs)

# The program's own folder: lib/pocketreel on every system, the front-ends beside the program
# as it expects them. The architecture's library folder (lib/x86_64-linux-gnu) is for shared
# libraries, which this folder does not hold.
set(POCKETREEL_INSTALL_DIR lib/pocketreel)
set(_desktop_files ${CMAKE_SOURCE_DIR}/resources/desktop)

# Folders made on the way get rwxr-xr-x whatever the installing user's umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(TARGET pocketreel)
  install(TARGETS pocketreel RUNTIME DESTINATION ${POCKETREEL_INSTALL_DIR})
endif()
foreach(_tool msavcoder msavcoder2)
  if(TARGET ${_tool})
    install(TARGETS ${_tool} RUNTIME DESTINATION ${POCKETREEL_INSTALL_DIR})
  endif()
endforeach()
# The factory settings as shipped, never the build folder's own Config.ini, which holds the
# settings of whoever used the build.
install(FILES ${CMAKE_SOURCE_DIR}/resources/Config.ini DESTINATION ${POCKETREEL_INSTALL_DIR})

# The link in bin/ is made here, in the build folder, and installed like any file: it leads
# from bin/ to the program's folder whatever the prefix.
set(_links ${CMAKE_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${_links})
file(RELATIVE_PATH _program_from_bin /prefix/${CMAKE_INSTALL_BINDIR}
     /prefix/${POCKETREEL_INSTALL_DIR}/pocketreel)
file(CREATE_LINK ${_program_from_bin} ${_links}/pocketreel SYMBOLIC)
install(FILES ${_links}/pocketreel DESTINATION ${CMAKE_INSTALL_BINDIR})

# The desktop entry names the installed program by its absolute path, which is known only when
# installing (`cmake --install --prefix`, a package's /usr). It is written into a private
# folder under the system's temporary folder and installed from there, so it is listed in the
# manifest like any other file and the build folder is left alone.
install(CODE "
  set(PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${POCKETREEL_INSTALL_DIR}/pocketreel\")
  set(TEMPLATE \"${_desktop_files}/${POCKETREEL_APP_ID}.desktop.in\")
  set(APPLICATIONS_DIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/InstallDesktopEntry.cmake\")
")
install(FILES ${_desktop_files}/${POCKETREEL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${_desktop_files}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor
        DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                              WORLD_READ WORLD_EXECUTE)

# The manual page and the documents a Debian package carries, compressed at build time.
find_program(POCKETREEL_GZIP gzip REQUIRED)
set(_packaging ${CMAKE_SOURCE_DIR}/packaging)
set(_compressed ${CMAKE_BINARY_DIR}/packaging)
set(_compressed_files)
foreach(_source IN ITEMS pocketreel.1 changelog)
  set(_target ${_source}.gz)
  # -n: no name or time stamp inside, so the same text always gives the same bytes.
  add_custom_command(OUTPUT ${_compressed}/${_target}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_compressed}
    COMMAND ${POCKETREEL_GZIP} -9 -n -c ${_packaging}/${_source} > ${_compressed}/${_target}
    DEPENDS ${_packaging}/${_source}
    COMMENT "Compressing ${_source}")
  list(APPEND _compressed_files ${_compressed}/${_target})
endforeach()
add_custom_target(packaging_documents ALL DEPENDS ${_compressed_files})
install(FILES ${_compressed}/pocketreel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_compressed}/changelog.gz ${_packaging}/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pocketreel)

# Installed straight onto the system (no DESTDIR, as a package's staging uses): the desktop's
# caches learn of the new entry and icons at once, so "Open with" offers the program right
# away. A system without the tools, or an icon theme without its index, is skipped quietly.
install(CODE "
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
    set(_share \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}\")
    find_program(_update_desktop_database update-desktop-database)
    if(_update_desktop_database)
      execute_process(COMMAND \"\${_update_desktop_database}\" -q \"\${_share}/applications\"
                      OUTPUT_QUIET ERROR_QUIET)
    endif()
    find_program(_gtk_update_icon_cache gtk-update-icon-cache)
    if(_gtk_update_icon_cache AND EXISTS \"\${_share}/icons/hicolor/index.theme\")
      execute_process(COMMAND \"\${_gtk_update_icon_cache}\" -q \"\${_share}/icons/hicolor\"
                      OUTPUT_QUIET ERROR_QUIET)
    endif()
  endif()
")

include(Package)
