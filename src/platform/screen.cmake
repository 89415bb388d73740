# The real screen: the DOS screen model drawn on the user's terminal through terminfo.
target_sources(tav_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/cp437.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen_renderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_keyboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen_console.cpp
)
find_package(PkgConfig REQUIRED)
# terminfo alone (tinfo) when it is split from ncurses, else ncurses.
pkg_check_modules(TAV_TERMINFO IMPORTED_TARGET tinfo)
if(NOT TAV_TERMINFO_FOUND)
  pkg_check_modules(TAV_TERMINFO REQUIRED IMPORTED_TARGET ncurses)
endif()
target_link_libraries(tav_platform PRIVATE PkgConfig::TAV_TERMINFO)
