# Installs the build into a fresh prefix whose path holds a blank, as a user's "My Programs"
# might, under a umask that would let anybody write, and checks what the desktop gets: the
# files at their places, an entry whose Exec runs the installed program with the chosen files,
# the icon at each size, and both files passing the desktop's own validators. Then that the
# manifest lists every file and link installed, that no installed folder or file can be
# written by others, and that removing what the manifest lists leaves nothing of PocketReel.
# Inputs: BUILD_DIR, WORK_DIR, APP_ID, WITH_PROGRAM (1 when the build has the Qt program).
cmake_minimum_required(VERSION 3.25)

# A failed check is reported and the others still run.
function(fail text)
  message(SEND_ERROR "${text}")
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/My Programs")
execute_process(COMMAND sh -c "umask 000 && exec \"$0\" --install \"$1\" --prefix \"$2\""
                        "${CMAKE_COMMAND}" "${BUILD_DIR}" "${prefix}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${output}")
endif()

set(entry "${prefix}/share/applications/${APP_ID}.desktop")
set(metainfo "${prefix}/share/metainfo/${APP_ID}.metainfo.xml")
set(icons "${prefix}/share/icons/hicolor")
foreach(file IN ITEMS "${entry}" "${metainfo}" "${icons}/scalable/apps/${APP_ID}.svg"
                      "${prefix}/lib/pocketreel/Config.ini" "${prefix}/lib/pocketreel/msavcoder.exe"
                      "${prefix}/lib/pocketreel/msavcoder2.exe")
  if(NOT EXISTS "${file}")
    fail("missing: ${file}")
  endif()
endforeach()
if(NOT IS_SYMLINK "${prefix}/bin/pocketreel")
  fail("no link to the program in bin/")
endif()
if(WITH_PROGRAM AND NOT EXISTS "${prefix}/bin/pocketreel")
  fail("the link in bin/ leads to no program")
endif()

# A PNG's width and height are the two big-endian 32-bit numbers after its 16-byte header.
foreach(size IN ITEMS 48 64 128)
  set(icon "${icons}/${size}x${size}/apps/${APP_ID}.png")
  if(NOT EXISTS "${icon}")
    fail("missing: ${icon}")
    continue()
  endif()
  file(READ "${icon}" dimensions OFFSET 16 LIMIT 8 HEX)
  math(EXPR expected "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(REPLACE "0x" "" expected "${expected}")
  string(LENGTH "${expected}" length)
  math(EXPR padding "8 - ${length}")
  string(REPEAT "0" ${padding} zeros)
  string(TOLOWER "${zeros}${expected}${zeros}${expected}" expected)
  if(NOT dimensions STREQUAL expected)
    fail("${icon} is not ${size} x ${size} (${dimensions})")
  endif()
endforeach()

file(STRINGS "${entry}" exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=\"${prefix}/lib/pocketreel/pocketreel\" %F")
  fail("Exec does not run the installed program with the chosen files: ${exec}")
endif()
file(STRINGS "${entry}" icon_key REGEX "^Icon=")
if(NOT icon_key STREQUAL "Icon=${APP_ID}")
  fail("Icon does not name the installed icon: ${icon_key}")
endif()
file(STRINGS "${entry}" mime_types REGEX "^MimeType=")
# file(STRINGS) hands the line's semicolons back escaped.
string(REGEX REPLACE "^MimeType=" "" mime_types "${mime_types}")
string(REPLACE "\\;" ";" mime_types "${mime_types}")
# The types the desktop's shared MIME database gives .avi .mpeg .mpg .asf .wmv .mov .rm .rmvb
# .ram, and the older names other programs still hand out for them.
foreach(type IN ITEMS video/x-msvideo video/avi video/msvideo video/x-avi video/mpeg video/x-mpeg
                      video/x-mpeg2 application/vnd.ms-asf video/x-ms-asf video/x-ms-asf-plugin
                      video/x-ms-wmv video/quicktime application/vnd.rn-realmedia
                      application/vnd.rn-realmedia-vbr application/ram audio/x-pn-realaudio
                      application/x-pn-realaudio)
  if(NOT ";${mime_types};" MATCHES ";${type};")
    fail("MimeType lacks ${type}")
  endif()
endforeach()

# The validators print nothing for a clean file; a warning counts as a failure here.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${entry}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0 OR NOT output STREQUAL "")
  fail("desktop-file-validate: ${output}")
endif()
find_program(APPSTREAMCLI appstreamcli REQUIRED)
execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net --explain "${metainfo}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  fail("appstreamcli validate: ${output}")
endif()

# Every file and link below the prefix is in the manifest, and the other way round. The
# desktop's own caches, which the install brings up to date, belong to every program there.
set(caches "${prefix}/share/applications/mimeinfo.cache" "${icons}/icon-theme.cache")
file(GLOB_RECURSE installed LIST_DIRECTORIES false "${prefix}/*")
list(REMOVE_ITEM installed ${caches})
list(SORT installed)
file(STRINGS "${BUILD_DIR}/install_manifest.txt" manifest)
list(SORT manifest)
if(NOT installed STREQUAL manifest)
  string(REPLACE ";" "\n  " installed_text "${installed}")
  string(REPLACE ";" "\n  " manifest_text "${manifest}")
  fail("installed and listed in the manifest differ:\ninstalled:\n  ${installed_text}\nlisted:\n  ${manifest_text}")
endif()
foreach(file IN ITEMS "${prefix}/bin/pocketreel" "${entry}" "${prefix}/lib/pocketreel/Config.ini")
  if(NOT file IN_LIST manifest)
    fail("not in the manifest: ${file}")
  endif()
endforeach()
if(EXISTS "${prefix}/lib/pocketreel/portable")
  fail("an installed copy got the portable marker")
endif()

# Folders rwxr-xr-x, files rw-r--r-- or rwxr-xr-x, whatever the umask said (the desktop's
# caches are its tools' own).
execute_process(COMMAND find "${prefix}" ( -type d -o -type f ) -perm /022
                        ! -name mimeinfo.cache ! -name icon-theme.cache -print
                OUTPUT_VARIABLE writable OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT writable STREQUAL "")
  fail("writable by others after an install under umask 000:\n${writable}")
endif()

# Uninstalling is removing what the manifest lists: no file of PocketReel may stay.
foreach(file IN LISTS manifest)
  file(REMOVE "${file}")
endforeach()
file(GLOB_RECURSE left LIST_DIRECTORIES false "${prefix}/*")
list(REMOVE_ITEM left ${caches})
if(left)
  fail("left after removing what the manifest lists: ${left}")
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
