# Installation: the C header, the shared library with its soname, the tool and
# its manual page, a pkg-config file and a CMake package with the imported
# target inkread::inkread.
include(CMakePackageConfigHelpers)

install(TARGETS inkread EXPORT inkreadTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development)
install(FILES ${PROJECT_SOURCE_DIR}/include/inkread.h ${PROJECT_SOURCE_DIR}/include/inkread.hpp DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
install(TARGETS inkread_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
install(FILES ${PROJECT_SOURCE_DIR}/cli/inkread.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)

# pkg-config: the library loads DevIL itself when an image needs it, so users name only inkread. The
# prefix is found from the file's own place, so the tree can be moved.
file(RELATIVE_PATH INKREAD_PC_TO_PREFIX "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
string(REGEX REPLACE "/$" "" INKREAD_PC_TO_PREFIX "${INKREAD_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/inkread.pc.in ${PROJECT_BINARY_DIR}/inkread.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/inkread.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

set(INKREAD_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/inkread)
install(EXPORT inkreadTargets NAMESPACE inkread:: DESTINATION ${INKREAD_CMAKE_DIR} COMPONENT development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/inkreadConfig.cmake.in
  ${PROJECT_BINARY_DIR}/inkreadConfig.cmake INSTALL_DESTINATION ${INKREAD_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/inkreadConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/inkreadConfig.cmake ${PROJECT_BINARY_DIR}/inkreadConfigVersion.cmake
  DESTINATION ${INKREAD_CMAKE_DIR} COMPONENT development)
