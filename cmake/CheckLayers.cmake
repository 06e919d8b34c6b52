# The layers, checked on every quoted include of the sources: each folder uses only itself and
# the folders below it, and an include that reaches into another folder names it
# ("platform/Folders.h"). A bare name is looked for where the compiler would find it: beside
# the including file first, then in the folders on the include path.
#
#   app
#   convert  settings  psp  preview      (none of them uses another of the four)
#   widgets
#   platform/qt
#   platform
#   core
#
# tools/ (the encoder front-ends) stands beside them and uses only core and platform.
#
# Usage: cmake -DSOURCE_DIR=<repository> -P CheckLayers.cmake

cmake_minimum_required(VERSION 3.20)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckLayers.cmake: SOURCE_DIR is not set")
endif()

set(_folders core platform platform/qt widgets preview settings convert psp app tools
             tools/frontend)
set(_below_core "")
set(_below_platform core)
set(_below_platform/qt platform core)
set(_below_widgets platform/qt platform core)
foreach(_window preview settings convert psp)
  set(_below_${_window} widgets platform/qt platform core)
endforeach()
set(_below_app convert settings psp preview widgets platform/qt platform core)
set(_below_tools tools/frontend platform core)
set(_below_tools/frontend platform core)
# Where a bare name is found after the including file's own folder.
set(_search_path core platform platform/qt)
# Folders whose sources still name some other folder's headers bare; their layers are checked
# all the same.
set(_bare_names_allowed psp tools tools/frontend)

# The folder a header belongs to, from the path an include names ("platform/qt/VideoWindow.h"
# is in platform/qt); empty when the path names no folder of ours.
function(_folder_of_path path result)
  set(_found "")
  foreach(_folder IN LISTS _folders)
    if(path MATCHES "^${_folder}/[^/]+$")
      set(_found ${_folder})
    endif()
  endforeach()
  set(${result} "${_found}" PARENT_SCOPE)
endfunction()

set(_problems "")
foreach(_folder IN LISTS _folders)
  file(GLOB _sources ${SOURCE_DIR}/${_folder}/*.cpp ${SOURCE_DIR}/${_folder}/*.h)
  foreach(_source IN LISTS _sources)
    file(RELATIVE_PATH _name ${SOURCE_DIR} ${_source})
    file(STRINGS ${_source} _lines REGEX "^#[ \t]*include[ \t]*\"")
    foreach(_line IN LISTS _lines)
      string(REGEX REPLACE "^#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" _included "${_line}")
      _folder_of_path("${_included}" _target)
      if(_target STREQUAL "" AND NOT _included MATCHES "/")
        # A bare name: beside the file, or where the include path finds it.
        if(EXISTS ${SOURCE_DIR}/${_folder}/${_included})
          set(_target ${_folder})
        else()
          foreach(_candidate IN LISTS _search_path)
            if(_target STREQUAL "" AND EXISTS ${SOURCE_DIR}/${_candidate}/${_included})
              set(_target ${_candidate})
              if(NOT _folder IN_LIST _bare_names_allowed)
                list(APPEND _problems
                     "${_name}: \"${_included}\" is in ${_candidate}/: write \"${_candidate}/${_included}\"")
              endif()
            endif()
          endforeach()
        endif()
      endif()
      if(_target STREQUAL "" OR _target STREQUAL _folder)
        continue()
      endif()
      list(FIND _below_${_folder} ${_target} _allowed)
      if(_allowed EQUAL -1)
        list(APPEND _problems "${_name}: ${_folder}/ may not use ${_target}/ (\"${_included}\")")
      endif()
    endforeach()
  endforeach()
endforeach()

if(_problems)
  list(JOIN _problems "\n  " _report)
  message(FATAL_ERROR "Includes that break the layers:\n  ${_report}")
endif()
message(STATUS "Every include keeps to the layers")
