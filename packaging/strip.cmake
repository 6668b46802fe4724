# Run by cpack once the files lie in its staging folder (CPACK_PRE_BUILD_SCRIPTS): strips every ELF
# file there as Debian's packages are stripped. The commands are installed as renamed copies of the
# build's programs, which cpack's own stripping (of installed targets only) leaves as they are.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file ${staged})
  if(IS_SYMLINK ${file})
    continue()
  endif()
  file(READ ${file} magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(COMMAND ${CPACK_SLEDIX_STRIP} --strip-unneeded --remove-section=.comment
                            --remove-section=.note ${file}
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
