# cmake/toolchain-aarch64.cmake -- 64-bit Arm Linux with Debian's g++-aarch64-linux-gnu. Its
# tests run under qemu-user. Debian has no arm64 window or video libraries installed here, so
# configure it with -DVX_HEADLESS=ON; libpng comes from Debian's arm64 package (libpng-dev:arm64,
# after `dpkg --add-architecture arm64`).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# The programs run on the arm64 libraries that Debian installs beside the native ones
# (multiarch: libc6, libstdc++6, libpng16-16 :arm64). qemu-aarch64 -L PREFIX would also show
# PREFIX as "/" to the program, and the program reads directories to match names.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
# pkg-config reads the arm64 package files only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
