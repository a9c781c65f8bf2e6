# install.cmake -- what `cmake --install` puts where: the program and its export module, its
# gallery, the desktop entry with its icons, the AppStream metainfo, the screensaver's hack and
# its description for xscreensaver, the manual page and the documents. The gallery is also copied beside the built program, which finds it relative to its
# own executable.
include(GNUInstallDirs)

set(VX_APP_ID org.vortanex.vortanex)
set(VX_ICON_SIZES 16 22 24 32 48 64 128 256 512)
# The icons' picture: a frame of a gallery movie whose icons are legible at 16 and 48 pixels (little
# near black, its shapes apart), chosen with tools/icon_measure.py scan and looked at: the crystal
# of Crystalize in SoftColors.
set(VX_ICON_MOVIE crystals)
set(VX_ICON_FRAME 2500)
set(vx_icons_default ON)
if(CMAKE_CROSSCOMPILING OR EMSCRIPTEN OR VX_FUZZ OR NOT TARGET vortanex)
  set(vx_icons_default OFF)  # the build cannot run the program it makes
endif()
option(VX_ICONS "Make the hicolor icons at build time by running the program" ${vx_icons_default})

# The gallery beside the built program.
file(GLOB vx_gallery_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/gallery/*)
set(vx_gallery_outputs)
foreach(source ${vx_gallery_sources})
  get_filename_component(name ${source} NAME)
  set(output ${CMAKE_BINARY_DIR}/gallery/${name})
  add_custom_command(OUTPUT ${output} COMMAND ${CMAKE_COMMAND} -E copy ${source} ${output}
                     DEPENDS ${source} VERBATIM)
  list(APPEND vx_gallery_outputs ${output})
endforeach()
add_custom_target(vx_gallery ALL DEPENDS ${vx_gallery_outputs})
if(TARGET vortanex)
  add_dependencies(vortanex vx_gallery)  # ./run builds the program alone; its gallery comes along
endif()

# Icons: a frame of a gallery movie, exported by the program itself at each size.
if(VX_ICONS)
  set(vx_icon_outputs)
  foreach(size ${VX_ICON_SIZES})
    set(dir ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps)
    set(output ${dir}/vortanex.png)
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND $<TARGET_FILE:vortanex> --export ${output} --export-icon ${size}
              --export-frames ${VX_ICON_FRAME} --gallery ${VX_ICON_MOVIE}
      DEPENDS vortanex ${vx_gallery_outputs}
      COMMENT "Icon ${size}x${size} from a frame of the gallery's ${VX_ICON_MOVIE}"
      VERBATIM)
    list(APPEND vx_icon_outputs ${output})
  endforeach()
  add_custom_target(vx_icons ALL DEPENDS ${vx_icon_outputs})
  install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
endif()

# The screensaver: xscreensaver runs its hacks from LIBEXECDIR/xscreensaver and describes their
# options from its config folder. The hack is the program itself, started with --root.
set(vx_hack ${CMAKE_BINARY_DIR}/xscreensaver/vortanex)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/xscreensaver)
file(CREATE_LINK ../../${CMAKE_INSTALL_BINDIR}/vortanex ${vx_hack} SYMBOLIC)

# The manual page and the changelog, compressed as Debian keeps them (gzip -n: no time stamp).
# The page names the version and where the gallery and the README are installed.
set(VERSION ${PROJECT_VERSION})
set(GALLERY ${CMAKE_INSTALL_FULL_DATADIR}/vortanex/gallery)
set(DOCDIR ${CMAKE_INSTALL_FULL_DOCDIR})
configure_file(${CMAKE_SOURCE_DIR}/data/vortanex.6 ${CMAKE_BINARY_DIR}/man/vortanex.6 @ONLY)
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/man/vortanex.6.gz
  COMMAND ${GZIP_PROGRAM} -9nkf ${CMAKE_BINARY_DIR}/man/vortanex.6
  DEPENDS ${CMAKE_BINARY_DIR}/man/vortanex.6 VERBATIM)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
  COMMAND sh -c "${GZIP_PROGRAM} -9nc '${CMAKE_SOURCE_DIR}/data/changelog' > '${CMAKE_BINARY_DIR}/doc/changelog.gz'"
  DEPENDS ${CMAKE_SOURCE_DIR}/data/changelog VERBATIM)
add_custom_target(vx_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/man/vortanex.6.gz
                                      ${CMAKE_BINARY_DIR}/doc/changelog.gz)

if(TARGET vortanex)
  install(TARGETS vortanex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET vx_export_module)  # where the installed program's loader opens it (src/export)
  install(TARGETS vx_export_module LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/vortanex)
endif()
if(TARGET vx_window_module)  # beside it, opened by the same loader (src/window)
  install(TARGETS vx_window_module LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/vortanex)
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/gallery/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vortanex/gallery)
install(FILES ${CMAKE_SOURCE_DIR}/data/${VX_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/${VX_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${vx_hack} DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
install(FILES ${CMAKE_SOURCE_DIR}/data/vortanex.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
install(FILES ${CMAKE_BINARY_DIR}/man/vortanex.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/data/copyright
              ${CMAKE_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
