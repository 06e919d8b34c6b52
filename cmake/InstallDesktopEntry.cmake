# Writes the desktop entry for the program as installed and installs it. Runs at install time,
# so an entry installed with `cmake --install --prefix` names that prefix's program.
# Inputs: PROGRAM (the installed program's absolute path), TEMPLATE, OUTPUT (a file in the
# build folder), APPLICATIONS_DIR (absolute, without DESTDIR).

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
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
file(INSTALL "${OUTPUT}" DESTINATION "${APPLICATIONS_DIR}")
