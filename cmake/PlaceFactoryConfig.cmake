# Copies SOURCE to TARGET unless TARGET already exists (the user's settings win).
if(NOT EXISTS "${TARGET}")
  get_filename_component(_dir "${TARGET}" DIRECTORY)
  file(MAKE_DIRECTORY "${_dir}")
  file(COPY_FILE "${SOURCE}" "${TARGET}")
endif()
