# Media made at build time by a tool of this tree (nothing binary is kept in the repository) and
# packed into the programs that use them.

# add_made_media(target generator dir): the custom target runs the generator tool with dir as its
# argument, into a fresh dir, whenever the tool changes.
function(add_made_media target generator dir)
  add_custom_command(OUTPUT ${dir}.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${dir}
    COMMAND ${generator} ${dir}
    COMMAND ${CMAKE_COMMAND} -E touch ${dir}.stamp
    DEPENDS ${generator}
    COMMENT "Making ${target}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${dir}.stamp)
endfunction()

# pack_made_media(program media_target dir [folder]): packs dir (or its folder below it), made by
# media_target, into the program after each link. New media relink the program (through the
# stamp, not a listing of dir, which does not exist yet when the build is configured), and the
# relink packs them again.
function(pack_made_media program media_target dir)
  add_dependencies(${program} ${media_target})
  set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS ${dir}.stamp)
  if(ARGC GREATER 3)
    marlune_pack_after_link(${program} ${dir}/${ARGV3})
  else()
    marlune_pack_after_link(${program} ${dir})
  endif()
endfunction()
