// renderers_reference.h -- the plain per-pixel forms of the star view and the magic picture,
// kept as the readable statement of what the fast renderers in renderers.cpp compute, and the
// fast kernels themselves, so that tests can hold each kernel against its plain form.
#pragma once

#include <cstdint>

#include "core/simd.h"

namespace vx {

// The star view of plane as a picture of 64000 bytes: cleared, then every pixel (x, y), rows
// outer, sets pixel (x, 200 - (p mod 200)) to its value p. Values 0 and 200 belong to row 200,
// below the picture, and draw nothing; where 1..55 and 201..255 share a dot the pixel lower in
// the column (drawn later) wins.
void starViewReference(const uint8_t* plane, uint8_t* picture);

// The magic picture of work (the work plane, texture and depth map at once): columns 0..40
// copied, every later pixel repeating the final pixel 40 - (d div 24) columns to its left,
// with d the byte after it in row-major order. The last pixel of the plane has no byte after
// it and serves as its own depth sample.
void magicPictureReference(const uint8_t* work, uint8_t* picture);

// The kernels behind renderStarView and renderMagicPicture, in their portable forms and their
// fast ones where the build has them. Each writes the whole picture; the star view kernels need
// no cleared picture.
void starViewPortable(const uint8_t* plane, uint8_t* picture);
#if VX_SSE2
void starViewSse2(const uint8_t* plane, uint8_t* picture);
#endif
void magicPictureScalar(const uint8_t* work, uint8_t* picture);
#if VX_SSSE3_KERNEL
// Sixteen pixels at a time with byte shuffles; only where magicPictureSsse3Available().
void magicPictureSsse3(const uint8_t* work, uint8_t* picture);
#endif
bool magicPictureSsse3Available();

}  // namespace vx
