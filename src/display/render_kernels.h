// render_kernels.h -- the kernels behind the star view and the magic picture (renderers.cpp):
// their portable forms, and their SIMD forms where the build has them; the tests and benchmarks
// run each beside its plain form (renderers_reference.h).
#pragma once

#include <cstdint>

#include "core/simd.h"

namespace vx {

// Each writes the whole picture; the star view kernels need
// no cleared picture.
void starViewPortable(const uint8_t* plane, uint8_t* picture);
#if VX_SSE2
void starViewSse2(const uint8_t* plane, uint8_t* picture);
#endif
void magicPicturePortable(const uint8_t* work, uint8_t* picture);
#if VX_SSSE3_KERNEL
// Sixteen pixels at a time with byte shuffles; only where magicPictureSsse3Available().
void magicPictureSsse3(const uint8_t* work, uint8_t* picture);
#endif
bool magicPictureSsse3Available();

}  // namespace vx
