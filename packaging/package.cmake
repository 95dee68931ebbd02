# The Debian package (make package, or cpack -G DEB in a build directory): both programs,
# their manual pages, the licences (the built-in fonts' own included) and the example program,
# with the dependencies dpkg-shlibdeps derives from the binaries.
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/config/fonts/LICENSE-unifont.txt
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/examples/README.md ${CMAKE_SOURCE_DIR}/examples/grades.bas
              ${CMAKE_SOURCE_DIR}/examples/grades-utf8.bas
              ${CMAKE_SOURCE_DIR}/examples/grades-en.bas
              ${CMAKE_SOURCE_DIR}/examples/grades-en-ko.bas
              ${CMAKE_SOURCE_DIR}/examples/grades-report.txt
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# cpack packages what is built and builds nothing itself, so that the package test, run beside
# the other tests, never rebuilds a program they are running; make package builds first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qm)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "qm makers")
set(CPACK_PACKAGE_CONTACT "qm makers <qm@invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Korean BASIC environment utilities: keyword converter and configuration program")
set(CPACK_PACKAGE_DESCRIPTION
    "Two Linux programs for a BASIC environment whose keywords and identifiers may be \
written in Korean (two-byte Johab code).\n\
qmcnv converts a BASIC source file between Korean and English keywords, romanizing Korean \
identifiers, and reports what it converted.\n\
qmcfg sets the colours and the help directory of the environment in a full-screen program \
that draws its Korean text itself, in a window or headless, and writes qm.cfg.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)

if(QM_TESTS AND NOT QM_SANITIZE AND NOT QM_FUZZ)
  add_test(NAME DebianPackage.HoldsBothProgramsAndRunsThemFromAnUnpackedRoot
           COMMAND ${CMAKE_SOURCE_DIR}/packaging/package_test.sh ${CMAKE_BINARY_DIR}
                   ${PROJECT_VERSION})
  set_tests_properties(DebianPackage.HoldsBothProgramsAndRunsThemFromAnUnpackedRoot
                       PROPERTIES TIMEOUT 300)
endif()
