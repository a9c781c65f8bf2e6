# package.cmake -- the Debian package, made by `cpack -G DEB` in the build folder from what
# `cmake --install` puts in place, always under /usr, with its library dependencies worked out
# by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vortanex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The VORTANEX authors")
set(CPACK_PACKAGE_CONTACT "VORTANEX maintainers <maintainers@vortanex.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "moving 256-colour pictures from plasmas, filters and palettes")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "VORTANEX makes moving pictures in the 320 x 200, 256-colour mode of a PC of
the early nineties. Every frame applies one small image operation to the
picture: plasmas, circuit boards, crystals, interferences, scrolls, zooms and
colour rotations. The picture is shown flat, as a voxel landscape, as dots or
as a stereogram, while the palette fades between twelve presets.
Every order is recorded into a movie that replays exactly; movies export as
animated GIF, MP4 and lossless Matroska video. A gallery of movies comes with
the program.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
include(CPack)
