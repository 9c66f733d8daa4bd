# Functions for building programs on the engine, shared by the engine's own tree and the installed
# package. They name the engine's targets as Marlune::marlune_main and Marlune::marlune_pack: the
# tree defines those as aliases, the package as imported targets.

# marlune_add_program(name sources...): a program on the engine, the process entry included.
function(marlune_add_program name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE Marlune::marlune_main)
endfunction()

# marlune_pack_media(target media_dir): packs every file below media_dir into the target's
# executable after each link, as a resource archive the engine finds members in by bare name. A
# changed media file relinks the target, so the archive never goes stale.
function(marlune_pack_media target media_dir)
  get_filename_component(media_dir ${media_dir} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB_RECURSE media_files CONFIGURE_DEPENDS ${media_dir}/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${media_files})
  marlune_pack_after_link(${target} ${media_dir})
endfunction()

# marlune_pack_after_link(target media_dir): the packing step alone, for media whose changes the
# caller already makes relink the target.
function(marlune_pack_after_link target media_dir)
  # A command naming an executable target runs that target's file and, for a target of this
  # build, waits for it to be built.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND Marlune::marlune_pack append $<TARGET_FILE:${target}> ${media_dir}
    COMMENT "Packing ${media_dir} into ${target}"
    VERBATIM)
endfunction()
