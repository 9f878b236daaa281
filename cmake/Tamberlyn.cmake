# Build helpers shared by every folder.
#
# Each folder with sources is one static library that names, in LIBS, every
# library it uses, so that it links wherever it is used on its own. A group
# (platform, audiolib, engine, ...) also gets an interface target of the group's
# name that links all of its libraries, which is what tests and higher groups
# link against.

# tamberlyn_add_subfolders(): add every direct subfolder that has a CMakeLists.txt.
function(tamberlyn_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# tamberlyn_library(<target> GROUP <group> [LIBS <libs...>] [INCLUDES <dirs...>]
#                   [PUBLIC_INCLUDES <dirs...>])
# Sources are every .cpp/.c in the calling folder. LIBS lists every library the
# sources call or whose headers they include, within the group as well.
function(tamberlyn_library target)
  cmake_parse_arguments(ARG "" "GROUP" "LIBS;INCLUDES;PUBLIC_INCLUDES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  add_library(${target} STATIC ${sources})
  if(ARG_LIBS)
    target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  endif()
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${ARG_INCLUDES})
  if(ARG_PUBLIC_INCLUDES)
    target_include_directories(${target} PUBLIC ${ARG_PUBLIC_INCLUDES})
  endif()
  set_property(GLOBAL APPEND PROPERTY TAMBERLYN_GROUP_${ARG_GROUP} ${target})
endfunction()

# tamberlyn_group(<group> [LIBS <libs...>]): the interface target that links the
# whole group. Call after tamberlyn_add_subfolders() in the group's folder.
function(tamberlyn_group group)
  cmake_parse_arguments(ARG "" "" "LIBS;PUBLIC_INCLUDES" ${ARGN})
  get_property(members GLOBAL PROPERTY TAMBERLYN_GROUP_${group})
  add_library(${group} INTERFACE)
  if(members)
    # Plain links: each member names what it uses, so the linker needs no
    # rescan, and libraries of one group never call each other both ways.
    target_link_libraries(${group} INTERFACE ${members})
  endif()
  if(ARG_LIBS)
    target_link_libraries(${group} INTERFACE ${ARG_LIBS})
  endif()
  if(ARG_PUBLIC_INCLUDES)
    target_include_directories(${group} INTERFACE ${ARG_PUBLIC_INCLUDES})
  endif()
endfunction()

# tamberlyn_view_members(<target>): <target> defines members of the main view
# (CSndEditView) outside shell/ (notes/ui, fileops/, prefs/). The view library
# and such a library call each other, so the top level links the view to every
# one of them once all folders are in (CMake repeats mutually dependent static
# libraries on the link line).
function(tamberlyn_view_members target)
  target_link_libraries(${target} PUBLIC shell_view)
  set_property(GLOBAL APPEND PROPERTY TAMBERLYN_VIEW_MEMBERS ${target})
endfunction()
