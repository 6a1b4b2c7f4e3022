# The subsystem libraries against their order in OSTREL_LAYERS. Once every
# target is made, each ostrel_<folder> library must be in the list and may
# link only libraries before it; a library that reaches up stops the configure
# step. The platform's back ends, ostrel_platform_<backend> for each folder
# in OSTREL_BACKENDS, sit inside the platform layer and may link only
# ostrel_platform. For the layering test it writes, per folder, the folders
# whose headers that folder may include: itself and everything it links,
# directly or not; and the back ends.
set(OSTREL_LAYERS_FILE ${CMAKE_BINARY_DIR}/layers-allowed.cmake)

function(ostrel_check_layers)
  set(position 0)
  foreach(layer ${OSTREL_LAYERS})
    set(index_${layer} ${position})
    math(EXPR position "${position} + 1")
  endforeach()

  get_property(targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    if(target MATCHES "^ostrel_platform_(.+)$")
      if(NOT CMAKE_MATCH_1 IN_LIST OSTREL_BACKENDS)
        message(FATAL_ERROR "${target} is not in OSTREL_BACKENDS: a back end of the platform is named there")
      endif()
      get_target_property(links ${target} LINK_LIBRARIES)
      foreach(link ${links})
        if(link MATCHES "^ostrel_" AND NOT link STREQUAL "ostrel_platform")
          message(FATAL_ERROR "${target} links ${link}: a back end of the platform links only ostrel_platform")
        endif()
      endforeach()
    elseif(target MATCHES "^ostrel_(.+)$" AND NOT target STREQUAL "ostrel_app")
      if(NOT DEFINED index_${CMAKE_MATCH_1})
        message(FATAL_ERROR "${target} is not in OSTREL_LAYERS: place it there among the layers")
      endif()
    endif()
  endforeach()

  set(text "set(OSTREL_LAYERS \"${OSTREL_LAYERS}\")\nset(OSTREL_BACKENDS \"${OSTREL_BACKENDS}\")\n")
  foreach(layer ${OSTREL_LAYERS})
    set(allowed_${layer} ${layer})
    if(TARGET ostrel_${layer})
      get_target_property(links ostrel_${layer} LINK_LIBRARIES)
      foreach(link ${links})
        if(link MATCHES "^ostrel_(.+)$")
          set(below ${CMAKE_MATCH_1})
          if(NOT DEFINED index_${below} OR NOT index_${below} LESS index_${layer})
            message(FATAL_ERROR "ostrel_${layer} links ${link}, which is not below it in OSTREL_LAYERS")
          endif()
          list(APPEND allowed_${layer} ${allowed_${below}})
        endif()
      endforeach()
      list(REMOVE_DUPLICATES allowed_${layer})
    endif()
    string(APPEND text "set(allowed_${layer} \"${allowed_${layer}}\")\n")
    set(allowed_${layer} ${allowed_${layer}} PARENT_SCOPE)
  endforeach()
  file(GENERATE OUTPUT ${OSTREL_LAYERS_FILE} CONTENT "${text}")
endfunction()

cmake_language(DEFER CALL ostrel_check_layers)
