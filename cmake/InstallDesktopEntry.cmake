# Writes the desktop entry for the program as installed and installs it. Runs at install time,
# so an entry installed with `cmake --install --prefix` names that prefix's program. The entry
# is written into a private folder under the system's temporary folder, never into the build
# folder, and installed from there, so the manifest lists it.
# Inputs: PROGRAM (the installed program's absolute path, without DESTDIR), TEMPLATE,
# APPLICATIONS_DIR (where it goes, absolute, without DESTDIR: file(INSTALL) adds it).

# The program as one argument of the entry's Exec key: quoted when it holds a character the
# freedesktop.org desktop entry format reserves, such as the blank in "/home/ann/My Programs".
function(_pocketreel_exec_argument path out)
  string(REPLACE "%" "%%" argument "${path}")
  set(needs_quotes FALSE)
  foreach(reserved IN ITEMS " " "\t" "\"" "'" "\\" ">" "<" "~" "|" "&" ";" "$" "*" "?" "#" "`" "(" ")")
    string(FIND "${argument}" "${reserved}" at)
    if(NOT at EQUAL -1)
      set(needs_quotes TRUE)
    endif()
  endforeach()
  if(needs_quotes)
    # Inside the quotes a backslash escapes ", `, $ and itself; the key's own string escaping
    # then doubles every backslash once more.
    string(REPLACE "\\" "\\\\" argument "${argument}")
    string(REPLACE "\"" "\\\"" argument "${argument}")
    string(REPLACE "`" "\\`" argument "${argument}")
    string(REPLACE "$" "\\$" argument "${argument}")
    set(argument "\"${argument}\"")
    string(REPLACE "\\" "\\\\" argument "${argument}")
  endif()
  set(${out} "${argument}" PARENT_SCOPE)
endfunction()

_pocketreel_exec_argument("${PROGRAM}" POCKETREEL_EXEC)

set(_temporary "$ENV{TMPDIR}")
if(NOT IS_DIRECTORY "${_temporary}")
  set(_temporary /tmp)
endif()
string(RANDOM LENGTH 12 _unique)
set(_private "${_temporary}/pocketreel-install-${_unique}")
file(MAKE_DIRECTORY "${_private}")
get_filename_component(_entry_name "${TEMPLATE}" NAME_WLE)
configure_file("${TEMPLATE}" "${_private}/${_entry_name}" @ONLY)
file(INSTALL "${_private}/${_entry_name}" DESTINATION "${APPLICATIONS_DIR}"
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(REMOVE_RECURSE "${_private}")
