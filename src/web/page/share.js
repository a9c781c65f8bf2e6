// share.js -- share links: a movie with its palette and RAW image, compressed into the URL
// fragment behind a version tag and a checksum.
//
//   #play=1.<base64url of the raw-deflated payload>
//   payload: entries, then the CRC-32 (little endian) of everything before it
//   entry:   kind ("M" movie, "P" palette, "R" RAW image), name length, name (8.3, upper
//            case), size (u32 little endian), the file's bytes
//
// A movie is at most 15000 bytes, a palette 768, a RAW image 64000: decompression stops as
// soon as the payload grows past what those can fill, so no link can make the page hold more.
// Each file of a link has a name of its own, and a name with an extension has its kind's
// (.MOV, .PAL, .RAW): a palette never goes in, nor is kept, as a movie.
(function (root) {
  'use strict';

  const version = '1';
  const prefix = 'play=';
  const limits = { M: 15000, P: 768, R: 64000 };
  const nameMax = 12;
  const kinds = { M: { what: 'movie', extension: '.MOV' },
                  P: { what: 'palette', extension: '.PAL' },
                  R: { what: 'RAW image', extension: '.RAW' } };
  const maxPayload = 3 * (1 + 1 + nameMax + 4) + limits.M + limits.P + limits.R + 4;

  class ShareError extends Error {}

  const crcTable = (() => {
    const t = new Uint32Array(256);
    for (let n = 0; n < 256; n++) {
      let c = n;
      for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      t[n] = c >>> 0;
    }
    return t;
  })();

  function crc32(bytes) {
    let c = 0xffffffff;
    for (let i = 0; i < bytes.length; i++) c = crcTable[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  }

  // A DOS 8.3 name, upper case; null when the name cannot be one.
  function dosName(name) {
    const upper = String(name).toUpperCase();
    return /^[A-Z0-9_-]{1,8}(\.[A-Z0-9_-]{1,3})?$/.test(upper) ? upper : null;
  }

  // Why files ({kind, name} with DOS names) cannot go together in a link: two of one name (in
  // any case), or a name whose extension is not its kind's; null when they can.
  function namesProblem(files) {
    const seen = new Set();
    for (const f of files) {
      if (seen.has(f.name)) return 'two of its files have one name, ' + f.name;
      seen.add(f.name);
      const dot = f.name.indexOf('.');
      const kind = kinds[f.kind];
      if (dot >= 0 && f.name.slice(dot) !== kind.extension) {
        return 'its ' + kind.what + ' ' + f.name + ' does not end in ' + kind.extension;
      }
    }
    return null;
  }

  function toBase64Url(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function fromBase64Url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) {
      throw new ShareError('its data has characters that do not belong there');
    }
    const plain = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    const bytes = new Uint8Array(plain.length);
    for (let i = 0; i < plain.length; i++) bytes[i] = plain.charCodeAt(i);
    return bytes;
  }

  async function pump(bytes, stream, cap) {
    const writer = stream.writable.getWriter();
    writer.write(bytes).catch(() => {});
    writer.close().catch(() => {});
    const reader = stream.readable.getReader();
    const parts = [];
    let length = 0;
    for (;;) {
      let step;
      try {
        step = await reader.read();
      } catch (e) {
        throw new ShareError('its data does not decompress');
      }
      if (step.done) break;
      length += step.value.length;
      if (cap !== undefined && length > cap) {
        reader.cancel().catch(() => {});
        throw new ShareError('it holds more than a movie, a palette and an image can');
      }
      parts.push(step.value);
    }
    const out = new Uint8Array(length);
    let at = 0;
    for (const p of parts) {
      out.set(p, at);
      at += p.length;
    }
    return out;
  }

  // files: [{kind: 'M'|'P'|'R', name, bytes}] -> the fragment (without '#').
  async function encode(files) {
    const parts = [];
    let size = 4;
    const seen = new Set();
    for (const f of files) {
      const name = dosName(f.name);
      if (!limits[f.kind] || seen.has(f.kind)) throw new ShareError('unknown or repeated file kind');
      if (!name) throw new ShareError('the name ' + f.name + ' is no DOS file name');
      if (f.bytes.length > limits[f.kind]) {
        throw new ShareError(f.name + ' is longer than ' + limits[f.kind] + ' bytes');
      }
      seen.add(f.kind);
      const head = new Uint8Array(2 + name.length + 4);
      head[0] = f.kind.charCodeAt(0);
      head[1] = name.length;
      for (let i = 0; i < name.length; i++) head[2 + i] = name.charCodeAt(i);
      new DataView(head.buffer).setUint32(2 + name.length, f.bytes.length, true);
      parts.push(head, f.bytes);
      size += head.length + f.bytes.length;
    }
    if (!seen.has('M')) throw new ShareError('a link needs a movie');
    const problem = namesProblem(files.map((f) => ({ kind: f.kind, name: dosName(f.name) })));
    if (problem) throw new ShareError(problem);
    const payload = new Uint8Array(size);
    let at = 0;
    for (const p of parts) {
      payload.set(p, at);
      at += p.length;
    }
    new DataView(payload.buffer).setUint32(at, crc32(payload.subarray(0, at)), true);
    const packed = await pump(payload, new CompressionStream('deflate-raw'));
    return prefix + version + '.' + toBase64Url(packed);
  }

  function isShareFragment(fragment) {
    return String(fragment).replace(/^#/, '').startsWith(prefix);
  }

  // The fragment (with or without '#') -> [{kind, name, bytes}]; throws ShareError with the
  // reason when the link is damaged or not one of ours.
  async function decode(fragment) {
    const text = String(fragment).replace(/^#/, '');
    if (!text.startsWith(prefix)) throw new ShareError('it is not a VORTANEX movie link');
    const rest = text.slice(prefix.length);
    const dot = rest.indexOf('.');
    if (dot < 0) throw new ShareError('it has no version tag');
    if (rest.slice(0, dot) !== version) {
      throw new ShareError('it was made by another version of the page (' +
                           rest.slice(0, dot).slice(0, 8) + ')');
    }
    const packed = fromBase64Url(rest.slice(dot + 1));
    const payload = await pump(packed, new DecompressionStream('deflate-raw'), maxPayload);
    if (payload.length < 4) throw new ShareError('it is cut short');
    const body = payload.subarray(0, payload.length - 4);
    const view = new DataView(payload.buffer, payload.byteOffset, payload.length);
    if (view.getUint32(body.length, true) !== crc32(body)) {
      throw new ShareError('its checksum does not match');
    }
    const files = [];
    const seen = new Set();
    let at = 0;
    while (at < body.length) {
      if (at + 2 > body.length) throw new ShareError('it is cut short');
      const kind = String.fromCharCode(body[at]);
      const nameLength = body[at + 1];
      if (!limits[kind] || seen.has(kind)) throw new ShareError('it holds an unknown file');
      if (nameLength < 1 || nameLength > nameMax || at + 2 + nameLength + 4 > body.length) {
        throw new ShareError('it is cut short');
      }
      const name = dosName(String.fromCharCode.apply(null, body.subarray(at + 2, at + 2 + nameLength)));
      if (!name) throw new ShareError('it names a file that cannot be one');
      const size = view.getUint32(at + 2 + nameLength, true);
      const start = at + 2 + nameLength + 4;
      if (size > limits[kind] || start + size > body.length) {
        throw new ShareError('a file in it is longer than such a file can be');
      }
      files.push({ kind, name, bytes: body.slice(start, start + size) });
      seen.add(kind);
      at = start + size;
    }
    if (!seen.has('M')) throw new ShareError('it holds no movie');
    const problem = namesProblem(files);
    if (problem) throw new ShareError(problem);
    return files;
  }

  const api = { encode, decode, isShareFragment, ShareError, crc32, dosName, limits, maxPayload,
                toBase64Url, fromBase64Url, namesProblem };
  if (typeof module === 'object' && module.exports) module.exports = api;
  else root.vxShare = api;
})(typeof self !== 'undefined' ? self : this);
