// webm.js -- writes the duration into a WebM that a browser's recorder made without one, so that
// players know its length and can seek in it. The recorder streams its file: the segment's size
// is left open and its Info has no Duration. The duration is the last block's time plus one
// frame, in the file's own time unit (TimecodeScale).
//
// The walk is flat: the containers (EBML's Segment, Cluster, BlockGroup) are entered, every
// other element is skipped by its size, so clusters of open size are read as well. A file with
// a SeekHead, whose positions the longer Info would move, is left as it is.
(function (root) {
  'use strict';

  const ids = {
    segment: 0x18538067,
    seekHead: 0x114d9b74,
    info: 0x1549a966,
    timecodeScale: 0x2ad7b1,
    duration: 0x4489,
    cluster: 0x1f43b675,
    timecode: 0xe7,
    blockGroup: 0xa0,
    block: 0xa1,
    simpleBlock: 0xa3,
  };
  const containers = new Set([ids.segment, ids.cluster, ids.blockGroup]);

  // A variable-length number at pos: { value, length, open } (open: all value bits set, the
  // "size not known" of a streamed element); null when cut off or malformed. keepMarker: an
  // element ID, whose marker bit is part of it.
  function readVint(bytes, pos, keepMarker) {
    if (pos >= bytes.length) return null;
    const first = bytes[pos];
    let length = 1;
    while (length <= 8 && !(first & (0x80 >> (length - 1)))) length++;
    if (length > 8 || pos + length > bytes.length) return null;
    let value = keepMarker ? first : first & (0xff >> length);
    let open = value === (0xff >> length);
    for (let i = 1; i < length; i++) {
      value = value * 256 + bytes[pos + i];
      if (bytes[pos + i] !== 0xff) open = false;
    }
    return { value, length, open: !keepMarker && open };
  }

  function readUint(bytes, pos, size) {
    let value = 0;
    for (let i = 0; i < size; i++) value = value * 256 + bytes[pos + i];
    return value;
  }

  // The elements of interest, in one pass.
  function scan(bytes) {
    const found = { segment: null, info: null, seekHead: false, lastTime: null, step: 0 };
    let clusterTime = 0;
    let pos = 0;
    while (pos < bytes.length) {
      const id = readVint(bytes, pos, true);
      if (!id) break;
      const size = readVint(bytes, pos + id.length, false);
      if (!size) break;
      const start = pos + id.length + size.length;
      if (containers.has(id.value)) {
        if (id.value === ids.segment) found.segment = { pos, id, size, start };
        pos = start;
        continue;
      }
      if (size.open || start + size.value > bytes.length) break;
      if (id.value === ids.info) found.info = { pos, id, size, start, end: start + size.value };
      if (id.value === ids.seekHead) found.seekHead = true;
      if (id.value === ids.timecode) clusterTime = readUint(bytes, start, size.value);
      if ((id.value === ids.simpleBlock || id.value === ids.block) && size.value >= 4) {
        const track = readVint(bytes, start, false);
        if (track) {
          const at = start + track.length;
          let relative = (bytes[at] << 8) | bytes[at + 1];
          if (relative & 0x8000) relative -= 0x10000;
          const time = clusterTime + relative;
          if (found.lastTime !== null && time > found.lastTime) found.step = time - found.lastTime;
          if (found.lastTime === null || time > found.lastTime) found.lastTime = time;
        }
      }
      pos = start + size.value;
    }
    return found;
  }

  // Info's children: where its TimecodeScale and Duration are.
  function infoChildren(bytes, info) {
    const children = { scale: 1000000, duration: null };
    let pos = info.start;
    while (pos < info.end) {
      const id = readVint(bytes, pos, true);
      const size = id && readVint(bytes, pos + id.length, false);
      if (!size || size.open) break;
      const start = pos + id.length + size.length;
      if (id.value === ids.timecodeScale) children.scale = readUint(bytes, start, size.value);
      if (id.value === ids.duration) children.duration = { start, size: size.value };
      pos = start + size.value;
    }
    return children;
  }

  function float64(value) {
    const out = new Uint8Array(8);
    new DataView(out.buffer).setFloat64(0, value);
    return out;
  }

  // The bytes with the duration written, and the duration in milliseconds; the bytes as they
  // were (and a duration of null) when the file is none the walk can change.
  function withDuration(input) {
    const bytes = input instanceof Uint8Array ? input : new Uint8Array(input);
    const found = scan(bytes);
    if (!found.segment || !found.info || found.seekHead || found.lastTime === null) {
      return { bytes, durationMs: null };
    }
    const info = infoChildren(bytes, found.info);
    const units = found.lastTime + found.step;
    const durationMs = (units * info.scale) / 1e6;
    if (info.duration && (info.duration.size === 8 || info.duration.size === 4)) {
      const out = bytes.slice();
      const view = new DataView(out.buffer, info.duration.start, info.duration.size);
      if (info.duration.size === 8) view.setFloat64(0, units);
      else view.setFloat32(0, units);
      return { bytes: out, durationMs };
    }
    // A new Info: its ID, its size in eight bytes, its children and the Duration behind them.
    const children = bytes.subarray(found.info.start, found.info.end);
    const duration = Uint8Array.of(0x44, 0x89, 0x88, ...float64(units));
    const infoSize = children.length + duration.length;
    const header = new Uint8Array(found.info.id.length + 8);
    header.set(bytes.subarray(found.info.pos, found.info.pos + found.info.id.length));
    header[found.info.id.length] = 0x01;
    for (let i = 7, v = infoSize; i >= 1; i--, v = Math.floor(v / 256)) {
      header[found.info.id.length + i] = v % 256;
    }
    const grown = header.length + infoSize - (found.info.end - found.info.pos);
    const out = new Uint8Array(bytes.length + grown);
    out.set(bytes.subarray(0, found.info.pos));
    out.set(header, found.info.pos);
    out.set(children, found.info.pos + header.length);
    out.set(duration, found.info.pos + header.length + children.length);
    out.set(bytes.subarray(found.info.end), found.info.pos + header.length + infoSize);
    const segment = found.segment;
    if (!segment.size.open) {  // a segment of known size grows by as much
      const sizeAt = segment.pos + segment.id.length;
      const length = segment.size.length;
      let value = segment.size.value + grown;
      if (value >= 2 ** (7 * length) - 1) return { bytes, durationMs: null };
      for (let i = length - 1; i >= 0; i--, value = Math.floor(value / 256)) out[sizeAt + i] = value % 256;
      out[sizeAt] |= 0x80 >> (length - 1);
    }
    return { bytes: out, durationMs };
  }

  const api = { withDuration };
  if (typeof module === 'object' && module.exports) module.exports = api;
  else root.vxWebm = api;
})(typeof self !== 'undefined' ? self : this);
