// renderers_reference.h -- the plain per-pixel forms of the star view and the magic picture,
// kept as the readable statement of what the fast kernels (render_kernels.h) compute; the tests
// hold each kernel to its plain form.
#pragma once

#include <cstdint>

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

}  // namespace vx
