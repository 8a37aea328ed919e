# Every third-party library comes from Debian's packages (scripts/packages).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(spdlog REQUIRED)
find_package(CURL REQUIRED)
find_package(SDL2 REQUIRED)
# Debian 12's SDL2_image version file is broken: never ask for a version.
find_package(SDL2_image REQUIRED)
find_package(SDL2_ttf REQUIRED)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
pkg_check_modules(SAMPLERATE REQUIRED IMPORTED_TARGET samplerate)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
# Dear ImGui's core (the developer console); its draw lists go through our own renderer.
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
# The video decoder (engine/video): containers, codecs, scaling and audio resampling.
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libswresample libavutil)
# The PulseAudio client's headers: the output clock asks the server about SDL's stream.
pkg_check_modules(PULSE REQUIRED IMPORTED_TARGET libpulse)
if(STRUMLINE_TESTS)
    find_package(GTest REQUIRED)
    # Debian ships cpp-httplib as a compiled library (split header): test servers link it.
    pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
if(STRUMLINE_BENCH)
    find_package(benchmark REQUIRED)
    # bench_download's loopback server.
    if(NOT TARGET PkgConfig::HTTPLIB)
        pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
    endif()
    pkg_check_modules(SMF IMPORTED_TARGET smf)
endif()
