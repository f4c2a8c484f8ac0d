# Cross-builds the 64-bit Windows program with Debian's mingw-w64 (posix threads, so std::thread works).
# Use: cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Header-only libraries of the build machine are usable as they are, but their package files point at
# /usr/include, which must never reach the Windows compiler (glibc's headers would shadow mingw's). A
# small root of links in the build folder offers just those headers and package files.
set(_vornacle_host_root ${CMAKE_BINARY_DIR}/host-header-root)
foreach(_link IN ITEMS include/nlohmann share/cmake/nlohmann_json)
  if(EXISTS /usr/${_link} AND NOT EXISTS ${_vornacle_host_root}/${_link})
    get_filename_component(_parent ${_vornacle_host_root}/${_link} DIRECTORY)
    file(MAKE_DIRECTORY ${_parent})
    file(CREATE_LINK /usr/${_link} ${_vornacle_host_root}/${_link} SYMBOLIC)
  endif()
endforeach()

# The libraries tools/windows-libraries cross-builds (libcrypto, Qt) are further roots, given as
# -DVORNACLE_CROSS_PREFIXES=<folder>;<folder>. Qt's tools (moc, rcc, uic) are the build machine's own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VORNACLE_CROSS_PREFIXES)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${_vornacle_host_root} ${VORNACLE_CROSS_PREFIXES})
if(VORNACLE_CROSS_PREFIXES)
  set(QT_HOST_PATH /usr CACHE PATH "The build machine's Qt, whose tools the cross build runs")
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")
  set(OPENSSL_USE_STATIC_LIBS TRUE)
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# One self-contained executable: no libstdc++, libgcc or winpthread DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Wide-character Windows API throughout.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
# Test programs are listed and run under Wine (tools/wine-run sets up a throw-away prefix).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run)
