# One place for the standard, the warnings and the sanitizer switches.
# Every target of the project links pocketreel_options.

# Off in a plain build, so a compiler's false warning never stops a user's build; the test
# command and CI turn it on.
option(POCKETREEL_WERROR "Treat compiler warnings as errors" OFF)
option(POCKETREEL_ASAN "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(POCKETREEL_TSAN "Build with ThreadSanitizer" OFF)

if(POCKETREEL_ASAN AND POCKETREEL_TSAN)
  message(FATAL_ERROR "POCKETREEL_ASAN and POCKETREEL_TSAN cannot be combined")
endif()

add_library(pocketreel_options INTERFACE)
target_compile_features(pocketreel_options INTERFACE cxx_std_20)
target_compile_options(pocketreel_options INTERFACE -Wall -Wextra -Wpedantic)
if(POCKETREEL_WERROR)
  target_compile_options(pocketreel_options INTERFACE -Werror)
endif()
# Qt code must spell out its string conversions and connection contexts.
target_compile_definitions(pocketreel_options INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CONTEXTLESS_CONNECT
  QT_NO_URL_CAST_FROM_STRING QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)

if(POCKETREEL_ASAN)
  set(_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
elseif(POCKETREEL_TSAN)
  set(_san -fsanitize=thread -fno-omit-frame-pointer)
endif()
if(_san)
  target_compile_options(pocketreel_options INTERFACE ${_san})
  target_link_options(pocketreel_options INTERFACE ${_san})
endif()
