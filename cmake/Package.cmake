# `cpack -G DEB` in the build folder makes pocketreel_<version>_amd64.deb: the installation
# above under /usr, the binaries stripped, its library needs found by dpkg-shlibdeps. What
# dpkg-shlibdeps cannot see is named here: libmpv is opened at run time, ffmpeg is run by name.
set(CPACK_PACKAGE_NAME pocketreel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "PocketReel developers")
set(CPACK_PACKAGE_CONTACT "PocketReel developers <pocketreel@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert videos for the Sony PSP and move them on and off it")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR "")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ffmpeg, libmpv2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
# The long description under the summary line, which CPack puts first; CPack indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "PocketReel turns AVI, MPEG, ASF, WMV, QuickTime and RealMedia videos into
videos a Sony PSP plays, each with the small thumbnail the PSP shows in its
video list. Every video of the list is previewed and trimmed on a bar under
the picture; one quality profile, picture size, frame rate and volume apply to
the whole list, which converts in one go with Debian's ffmpeg.
.
A second window finds the PSP's video folder on a USB drive and copies or
moves videos, each with its thumbnail, between the computer and the PSP.")

include(CPack)
