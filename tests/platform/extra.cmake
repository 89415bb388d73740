# Renderer tests draw into libvterm, an in-process terminal emulator.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VTERM REQUIRED IMPORTED_TARGET vterm)
target_link_libraries(tav_platform_tests PRIVATE PkgConfig::VTERM)
target_compile_definitions(tav_platform_tests PRIVATE
  TAV_CORPUS_DIR="${PROJECT_SOURCE_DIR}/../shared/corpus")
