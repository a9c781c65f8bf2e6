// webm_test.mjs -- the duration written into a recorder's WebM, on small files made here: a
// streamed one (segment and clusters of open size, no Duration), one of known sizes, one with a
// Duration already, and one with a SeekHead, which is left as it is.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';

const { withDuration } = createRequire(import.meta.url)('../../src/web/page/webm.js');

const open = [0x01, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff];  // "size not known"
const element = (id, body) => [...id, 0x80 | body.length, ...body];
const ebmlHeader = element([0x1a, 0x45, 0xdf, 0xa3], element([0x42, 0x82], [...'webm'].map((c) => c.charCodeAt(0))));
const scale = element([0x2a, 0xd7, 0xb1], [0x0f, 0x42, 0x40]);  // 1,000,000 ns: milliseconds
const block = (time) => element([0xa3], [0x81, (time >> 8) & 0xff, time & 0xff, 0x80, 0x00]);
// Two clusters at 0 and 1000 ms, blocks 40 ms apart; the last at 1000 + 120.
const clusters = (size) => [
  [0x1f, 0x43, 0xb6, 0x75, ...size(element([0xe7], [0x00]).length + 3 * 7)],
  ...element([0xe7], [0x00]), ...block(0), ...block(40), ...block(80),
  0x1f, 0x43, 0xb6, 0x75, ...size(element([0xe7], [0x03, 0xe8]).length + 4 * 7),
  ...element([0xe7], [0x03, 0xe8]), ...block(0), ...block(40), ...block(80), ...block(120),
].flat();

function durationOf(bytes) {  // the Duration element's float, as a player reads it
  for (let i = 0; i + 11 <= bytes.length; i++) {
    if (bytes[i] === 0x44 && bytes[i + 1] === 0x89 && bytes[i + 2] === 0x88) {
      return new DataView(bytes.buffer, bytes.byteOffset + i + 3, 8).getFloat64(0);
    }
  }
  return null;
}

test('a streamed WebM gets the last block\'s time and one frame as its duration', () => {
  const info = element([0x15, 0x49, 0xa9, 0x66], scale);
  const file = Uint8Array.from([...ebmlHeader, 0x18, 0x53, 0x80, 0x67, ...open, ...info,
                                ...clusters(() => open)]);
  const { bytes, durationMs } = withDuration(file);
  assert.equal(durationMs, 1160);
  assert.equal(durationOf(bytes), 1160);
  // Everything else is there as it was, behind the longer Info.
  assert.equal(bytes.length, file.length + 11 + 7);
  assert.deepEqual(bytes.slice(bytes.length - 40), file.slice(file.length - 40));
  // Written once, it reads the same again.
  assert.equal(withDuration(bytes).durationMs, 1160);
  assert.equal(withDuration(bytes).bytes.length, bytes.length);
});

test('a segment of known size grows by what the Info grew; a Duration there is overwritten', () => {
  const body = [...element([0x15, 0x49, 0xa9, 0x66], scale), ...clusters((n) => [0x80 | n])];
  const known = Uint8Array.from([...ebmlHeader, 0x18, 0x53, 0x80, 0x67, 0x40 | (body.length >> 8),
                                 body.length & 0xff, ...body]);
  const { bytes } = withDuration(known);
  const at = ebmlHeader.length + 4;
  assert.equal(((bytes[at] & 0x3f) << 8) | bytes[at + 1], body.length + 11 + 7);
  assert.equal(durationOf(bytes), 1160);
  const stale = Uint8Array.from([...ebmlHeader, 0x18, 0x53, 0x80, 0x67, ...open,
                                 ...element([0x15, 0x49, 0xa9, 0x66],
                                            [...scale, 0x44, 0x89, 0x88, 0, 0, 0, 0, 0, 0, 0, 0]),
                                 ...clusters(() => open)]);
  const rewritten = withDuration(stale).bytes;
  assert.equal(rewritten.length, stale.length);
  assert.equal(durationOf(rewritten), 1160);
});

test('a file with a SeekHead, or none of a recorder\'s, is left as it is', () => {
  const seek = element([0x11, 0x4d, 0x9b, 0x74], [0xec, 0x80]);
  const file = Uint8Array.from([...ebmlHeader, 0x18, 0x53, 0x80, 0x67, ...open, ...seek,
                                ...element([0x15, 0x49, 0xa9, 0x66], scale),
                                ...clusters(() => open)]);
  assert.deepEqual(withDuration(file), { bytes: file, durationMs: null });
  const junk = Uint8Array.from([1, 2, 3]);
  assert.deepEqual(withDuration(junk), { bytes: junk, durationMs: null });
});
