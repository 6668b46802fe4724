# The commands as the package installs them, until the programs' own install rules come.
foreach(program admin report live keeper)
  install(PROGRAMS $<TARGET_FILE:${program}> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME sledix-${program})
endforeach()
install(PROGRAMS $<TARGET_FILE:admin_sample> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME sledix-sample)
