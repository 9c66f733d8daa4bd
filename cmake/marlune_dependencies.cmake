# The libraries the engine links. The engine's own build and the installed package both find them
# here, so a program built against an installed engine links exactly what the engine was built with.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(LZO2 REQUIRED IMPORTED_TARGET lzo2)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libswresample libavutil)
find_package(OpenGL REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)

# The same libraries by their pkg-config names, for the installed marlune.pc.
set(MARLUNE_PKG_CONFIG_REQUIRES
  "sdl2 SDL2_mixer lzo2 libavformat libavcodec libswscale libswresample libavutil libpng libjpeg zlib gl")
