# The print spooler channel. Only libcups's headers are used at build time: the library is
# opened by its soname when a listing goes to the spooler, so the program does not link it.
find_package(Cups REQUIRED)
target_sources(tav_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/printer_spooler.cpp)
target_include_directories(tav_platform PRIVATE ${CUPS_INCLUDE_DIR})
target_link_libraries(tav_platform PRIVATE ${CMAKE_DL_LIBS})
