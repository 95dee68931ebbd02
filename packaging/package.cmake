# What `cmake --install` adds besides the programs' own install rules: the licences (a plain
# install carries them; the Debian package drops them again, its debian/copyright holds them),
# the README, which the manual pages point to, and the example program; and the package test.
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/config/fonts/LICENSE-unifont.txt
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/examples/README.md ${CMAKE_SOURCE_DIR}/examples/grades.bas
              ${CMAKE_SOURCE_DIR}/examples/grades-utf8.bas
              ${CMAKE_SOURCE_DIR}/examples/grades-cp949.bas
              ${CMAKE_SOURCE_DIR}/examples/grades-en.bas
              ${CMAKE_SOURCE_DIR}/examples/grades-en-ko.bas
              ${CMAKE_SOURCE_DIR}/examples/grades-report.txt
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# The package build itself turns this off: it would build a package inside the package.
option(QM_PACKAGE_TEST "Build the Debian package and check it in the tests" ON)
if(QM_TESTS AND QM_PACKAGE_TEST AND NOT QM_SANITIZE AND NOT QM_FUZZ)
  add_test(NAME DebianPackage.LintianCleanAndSpeaksKoreanFromAnUnpackedRoot
           COMMAND ${CMAKE_SOURCE_DIR}/packaging/package_test.sh ${CMAKE_BINARY_DIR}
                   ${PROJECT_VERSION})
  # The VS Code extension's grammar runs on the engine the editor tests install.
  set_tests_properties(DebianPackage.LintianCleanAndSpeaksKoreanFromAnUnpackedRoot
                       PROPERTIES TIMEOUT 1200 FIXTURES_REQUIRED textmate_engine)
endif()
