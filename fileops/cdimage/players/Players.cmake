# The player folders in the program folder: the pages the CD image and archive
# export copies beside an entry, and "TamberlynTobrin/TamberlynTobrin.exe",
# the program of edition 13. Called from the program's CMakeLists with its
# target; the folders go where the program finds its program folder (beside
# its executable).
function(tamberlyn_player_folders target)
  set(src ${PROJECT_SOURCE_DIR}/fileops/cdimage/players)
  set(out $<TARGET_FILE_DIR:${target}>)
  set(copies)
  foreach(folder LanArchiveFlashTobrin WebArchiveFlashTobrin)
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E make_directory ${out}/${folder}
      COMMAND ${CMAKE_COMMAND} -E copy ${src}/entry/index.html ${src}/entry/player.js ${src}/entry/player.css ${out}/${folder}/)
  endforeach()
  foreach(folder LanArchiveFlashHome WebArchiveFlashHome)
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E make_directory ${out}/${folder}
      COMMAND ${CMAKE_COMMAND} -E copy ${src}/home/index.html ${out}/${folder}/)
  endforeach()
  foreach(folder LanArchiveTamberlynHome LanArchiveTamberlynTobrin)
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E make_directory ${out}/${folder}
      COMMAND ${CMAKE_COMMAND} -E copy ${src}/program/index.html ${out}/${folder}/)
  endforeach()
  list(APPEND copies COMMAND ${CMAKE_COMMAND} -E make_directory ${out}/CDTobrin
    COMMAND ${CMAKE_COMMAND} -E copy ${src}/cd/index.html ${out}/CDTobrin/)
  add_custom_command(TARGET ${target} POST_BUILD ${copies} VERBATIM)

  # The program of edition 13: this very build when it is that edition, else
  # a second build of the program alone, configured for it.
  if(TAMBERLYN_EDITION EQUAL 13)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out}/TamberlynTobrin
      COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${out}/TamberlynTobrin/TamberlynTobrin.exe
      VERBATIM)
  else()
    include(ExternalProject)
    ExternalProject_Add(tamberlyn_edition13
      SOURCE_DIR ${PROJECT_SOURCE_DIR}
      BINARY_DIR ${CMAKE_BINARY_DIR}/edition13
      CMAKE_ARGS -DTAMBERLYN_EDITION=13 -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
      BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target tamberlyn
      INSTALL_COMMAND ${CMAKE_COMMAND} -E make_directory ${out}/TamberlynTobrin
      COMMAND ${CMAKE_COMMAND} -E copy <BINARY_DIR>/app/tamberlyn ${out}/TamberlynTobrin/TamberlynTobrin.exe)
    add_dependencies(${target} tamberlyn_edition13)
  endif()
endfunction()
