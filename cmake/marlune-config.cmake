# find_package(Marlune): the engine's imported targets Marlune::marlune (the library),
# Marlune::marlune_main (the process entry a program links), Marlune::marlune_pack (the archive
# packer) and Marlune::marlune_convert (the object converter), and the functions
# marlune_add_program and marlune_pack_media.
include(${CMAKE_CURRENT_LIST_DIR}/marlune_dependencies.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/marlune-targets.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/marlune_program.cmake)
