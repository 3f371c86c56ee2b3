# `make install PREFIX=…` (DESTDIR respected): the two programs, the demo game beside them (where
# zorvel finds it when started without a game: bin/../share/zorvel/games/demo), the desktop entry
# with its icon, the man pages and the bash completions. The paths are fixed below the prefix, not
# taken from GNUInstallDirs, because the program finds its demo relative to its own directory.

install(TARGETS zorvel zrv RUNTIME DESTINATION bin)
install(DIRECTORY ${CMAKE_BINARY_DIR}/games/demo/ DESTINATION share/zorvel/games/demo)
install(FILES dist/zorvel.desktop DESTINATION share/applications)
foreach(size 48 128 256)
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}/zorvel.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES dist/zorvel.6 DESTINATION share/man/man6)
install(FILES dist/zrv.1 DESTINATION share/man/man1)
install(FILES dist/zorvel.bash DESTINATION share/bash-completion/completions RENAME zorvel)
install(FILES dist/zrv.bash DESTINATION share/bash-completion/completions RENAME zrv)
