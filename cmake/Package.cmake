# The Debian package that scripts/package builds: what `cmake --install` puts in the tree,
# with the shared library dependencies found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Tavrel developers <tavrel@tavrel.github.io>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer of the earthquake reports of the Japan Meteorological Agency")
# CPack puts the summary first and indents these lines itself; an empty line parts paragraphs
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tavrel polls the earthquake report list that the Japan Meteorological Agency
publishes and lists every new report. For the report chosen it shows the
summary, the observed intensities as a tree and an intensity map, which it
copies to the clipboard or saves as a PNG file.

tavrel-cli reads, watches and draws the same reports without a window.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TAVREL_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# the feed is read over HTTPS against the system's certificate store, through libcurl; the
# feed loads libcurl and the alert sound libcanberra at run time, so dpkg-shlibdeps does not
# see them (libcurl 7.85 is the first to take the protocol lists the client sets); the texts
# are Japanese; the alert sounds are the freedesktop sound theme's, played on the desktop's
# sound server
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ca-certificates, libcurl4 (>= 7.85.0), libcanberra0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, sound-theme-freedesktop, libcanberra-pulse")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
