# The player folders in the program folder: the pages the CD image and archive
# export copies beside an entry, and "TamberlynTobrin/TamberlynTobrin.exe",
# the program of edition 13. Called from the program's CMakeLists with its
# target; the folders go where the program finds its program folder (beside
# its executable). <edition> is the edition the program starts as.
function(tamberlyn_player_folders target edition)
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

  # The program of edition 13: this very program when it is that edition, else
  # the build's edition-13 program (app/CMakeLists.txt), which differs from
  # this one by a single object.
  set(tobrin $<TARGET_FILE:${target}>)
  if(NOT edition EQUAL 13)
    set(tobrin $<TARGET_FILE:tamberlyn_edition13>)
    add_dependencies(${target} tamberlyn_edition13)
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}/TamberlynTobrin
    COMMAND ${CMAKE_COMMAND} -E copy ${tobrin} ${out}/TamberlynTobrin/TamberlynTobrin.exe
    VERBATIM)
endfunction()
