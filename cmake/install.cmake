# What `cmake --install build --prefix P` puts under P: the headers under include/marlune (with
# their folders, as marlune.h names them), the libraries, the packer and the object converter, the
# CMake package (find_package(Marlune)) and the pkg-config file marlune.pc. Both describe the
# prefix relative to where they lie, so any prefix works.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(FILES ${CMAKE_SOURCE_DIR}/marlune.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/marlune)
foreach(dir IN LISTS MARLUNE_SUBSYSTEMS)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/${dir}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/marlune/${dir}
    FILES_MATCHING PATTERN "*.h")
endforeach()
# <marlune/marlune.h> from include, and the commands headers it names from include/marlune.
target_include_directories(marlune PUBLIC
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/marlune> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

install(TARGETS marlune marlune_main marlune_pack marlune_convert EXPORT marlune_targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(marlune_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/marlune)
install(EXPORT marlune_targets NAMESPACE Marlune:: FILE marlune-targets.cmake DESTINATION ${marlune_cmake_dir})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/marlune-config-version.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${CMAKE_CURRENT_LIST_DIR}/marlune-config.cmake
  ${CMAKE_BINARY_DIR}/marlune-config-version.cmake
  ${CMAKE_CURRENT_LIST_DIR}/marlune_dependencies.cmake
  ${CMAKE_CURRENT_LIST_DIR}/marlune_program.cmake
  DESTINATION ${marlune_cmake_dir})

set(marlune_pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH marlune_pc_to_prefix /prefix/${marlune_pc_dir} /prefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/marlune.pc.in ${CMAKE_BINARY_DIR}/marlune.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/marlune.pc DESTINATION ${marlune_pc_dir})
