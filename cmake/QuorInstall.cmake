# Installation: the library, the public C headers in include/QUORDmm/, a CMake package (find_package(QUORDmm
# CONFIG), target QUORDmm::QUORDmm) and a pkg-config file. Both descriptions find the prefix from where they
# are installed, so the tree may be installed anywhere (cmake --install <build> --prefix <dir>).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The C header and the two it includes, installed side by side.
set(QUOR_PUBLIC_HEADERS
  ${PROJECT_SOURCE_DIR}/ivic/QUORDmm.h
  ${PROJECT_SOURCE_DIR}/platform/ivisession/ivic_types.h
  ${PROJECT_SOURCE_DIR}/driver/interfaces/quordmm_enums.h
)
set(QUOR_INCLUDE_SUBDIR ${CMAKE_INSTALL_INCLUDEDIR}/QUORDmm)
set(QUOR_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/QUORDmm)

target_link_libraries(QUORDmm INTERFACE $<BUILD_INTERFACE:quor_c_headers>)
target_include_directories(QUORDmm INTERFACE $<INSTALL_INTERFACE:${QUOR_INCLUDE_SUBDIR}>)

install(TARGETS QUORDmm EXPORT QUORDmmTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${QUOR_PUBLIC_HEADERS} DESTINATION ${QUOR_INCLUDE_SUBDIR})
install(EXPORT QUORDmmTargets NAMESPACE QUORDmm:: DESTINATION ${QUOR_CMAKE_DIR})

configure_package_config_file(cmake/QUORDmmConfig.cmake.in ${PROJECT_BINARY_DIR}/QUORDmmConfig.cmake
                              INSTALL_DESTINATION ${QUOR_CMAKE_DIR})
# A program built against 3.x runs with any later 3.x: the major version is the SONAME's.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/QUORDmmConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/QUORDmmConfig.cmake ${PROJECT_BINARY_DIR}/QUORDmmConfigVersion.cmake
        DESTINATION ${QUOR_CMAKE_DIR})

# pkg-config: the prefix is found from the file's own folder, <prefix>/<libdir>/pkgconfig.
file(RELATIVE_PATH QUOR_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" QUOR_PC_TO_PREFIX "${QUOR_PC_TO_PREFIX}")
configure_file(cmake/QUORDmm.pc.in ${PROJECT_BINARY_DIR}/QUORDmm.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/QUORDmm.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
