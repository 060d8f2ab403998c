# Toolchain for the winelib build: the program is compiled with Wine's compiler drivers and runs
# under Wine, linking against Wine's implementation of the Windows interface.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER winegcc)
set(CMAKE_CXX_COMPILER wineg++)
set(CMAKE_RC_COMPILER wrc)
set(SG_WINELIB ON CACHE BOOL "Build with winelib" FORCE)

# wrc takes -o for its output; CMake's default rule for RC is the Windows one.
set(CMAKE_RC_COMPILE_OBJECT "<CMAKE_RC_COMPILER> <DEFINES> <INCLUDES> <FLAGS> -o <OBJECT> <SOURCE>")
set(CMAKE_RC_OUTPUT_EXTENSION .res)

# winegcc does not report the multiarch folder, so CMake would not look in
# /usr/lib/x86_64-linux-gnu or /usr/include/x86_64-linux-gnu for the native libraries
# (libtiff, libjpeg, poppler, tesseract) that the program links.
execute_process(COMMAND gcc -print-multiarch OUTPUT_VARIABLE SG_MULTIARCH
                OUTPUT_STRIP_TRAILING_WHITESPACE)
set(CMAKE_LIBRARY_ARCHITECTURE ${SG_MULTIARCH})
