# Where everything goes on `cmake --install` and in the Debian package, by the GNU layout.
include(GNUInstallDirs)

set(OSTREL_APP_ID "io.github.ostrel.Ostrel")
set(data "${PROJECT_SOURCE_DIR}/data")

# Manual pages and the changelog go compressed, as Debian's policy wants them (-n: no time stamp,
# so the same sources give the same package).
function(ostrel_gzip source output)
  add_custom_command(OUTPUT "${output}" COMMAND gzip -9n -c "${source}" > "${output}"
                     DEPENDS "${source}" VERBATIM)
endfunction()
set(gz "${CMAKE_CURRENT_BINARY_DIR}/compressed")
file(MAKE_DIRECTORY "${gz}" "${gz}/ja")
# The pages in English (man1) and in Japanese (ja/man1), where man looks for them by the locale.
set(man_pages)
foreach(page ostrel.1 ostrel-cli.1 ja/ostrel.1 ja/ostrel-cli.1)
  ostrel_gzip("${data}/man/${page}" "${gz}/${page}.gz")
  list(APPEND man_pages "${gz}/${page}.gz")
endforeach()
ostrel_gzip("${data}/debian/changelog" "${gz}/changelog.gz")
add_custom_target(ostrel_compressed ALL DEPENDS ${man_pages} "${gz}/changelog.gz")

install(TARGETS ostrel-cli RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${gz}/ostrel-cli.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${gz}/ja/ostrel-cli.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/ja/man1")
install(FILES "${data}/bash-completion/ostrel-cli"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions")

if(TARGET ostrel)
  install(TARGETS ostrel RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  install(FILES "${gz}/ostrel.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
  install(FILES "${gz}/ja/ostrel.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/ja/man1")
  install(FILES "${data}/${OSTREL_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
  install(FILES "${data}/${OSTREL_APP_ID}.metainfo.xml"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
  install(FILES "${data}/icons/${OSTREL_APP_ID}.svg"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
  foreach(size 16 22 24 32 48 64 128 256)
    install(FILES "${data}/icons/${OSTREL_APP_ID}-${size}.png"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
            RENAME "${OSTREL_APP_ID}.png")
  endforeach()
endif()

# Debian's documentation files: the copyright and the changelog of this native package.
install(FILES "${data}/debian/copyright" "${gz}/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/ostrel")

# The package: `scripts/package` runs cpack -G DEB on a release build.
set(CPACK_PACKAGE_NAME "ostrel")
set(CPACK_PACKAGE_VENDOR "Ostrel developers")
set(CPACK_PACKAGE_CONTACT "Ostrel developers <ostrel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch renamer: renumber or change the case of many files")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Ostrel renames many files or folders of one folder at once: it renumbers\n"
       "the N-th number of each name (copies go into a sub-folder temp) and\n"
       "converts names to lower or upper case. Batches are planned and checked\n"
       "first, never replace anything, can be undone, and run the same from the\n"
       "window and from the command-line tool ostrel-cli.")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_GENERATOR "DEB")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/ostrel/ostrel")
# Dependencies come from the binaries themselves (dpkg-shlibdeps), never typed by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its window-system plugin at run time, where dpkg-shlibdeps cannot see it; the Japanese
# captions want a font that has their glyphs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
