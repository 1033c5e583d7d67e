# Each layer (core/, cli/, ui/) reaches its users through an include folder of its own in the
# build tree, holding links named like the includes ("core/file_conversion.h"). The source
# tree's root is an include folder of no layer, so cli/ cannot include ui/'s headers or the
# other way round, and a core header that core/ keeps to itself is out of reach of both.
#
# tarnwell_layer_headers(TARGET [AS INCLUDE_PATH] [OFFER HEADER...])
#   Run from the layer's folder. The layer's own sources see all of its headers. Its users
#   see the HEADERs listed after OFFER (relative to the layer's folder), or, without OFFER,
#   every header of the layer. A layer inside another's folder names its include path with
#   AS ("core/platform"): its sources then see their own headers and nothing above them.
function(tarnwell_layer_headers target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "AS" "OFFER")
  cmake_path(GET CMAKE_CURRENT_SOURCE_DIR FILENAME layer)
  if(DEFINED arg_AS)
    set(layer ${arg_AS})
  endif()
  set(whole ${PROJECT_BINARY_DIR}/layers/${layer}/whole)
  cmake_path(GET layer PARENT_PATH above)
  file(MAKE_DIRECTORY ${whole}/${above})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${whole}/${layer} SYMBOLIC)
  target_include_directories(${target} PRIVATE ${whole})
  if(NOT DEFINED arg_OFFER)
    target_include_directories(${target} PUBLIC ${whole})
    return()
  endif()

  set(offered ${PROJECT_BINARY_DIR}/layers/${layer}/offered)
  # Made afresh, so that a header taken off the list goes. Only links to files live here.
  file(REMOVE_RECURSE ${offered})
  foreach(header IN LISTS arg_OFFER)
    set(source ${CMAKE_CURRENT_SOURCE_DIR}/${header})
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "${layer}/${header} is offered to other layers but does not exist")
    endif()
    set(link ${offered}/${layer}/${header})
    cmake_path(GET link PARENT_PATH folder)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${source} ${link} SYMBOLIC)
  endforeach()
  target_include_directories(${target} INTERFACE ${offered})
endfunction()
