// export_test.mjs -- the page's Export: the movie now loaded or just recorded as a GIF or a
// lossless WebP from the program's own export built for the page, decoded by the browser to the
// same pictures and delays as `vortanex --export` on the same files; the WebP byte for byte the
// program's (the same libwebp); a progress bar while it runs, the file offered as a download.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { nativeBinary, openBrowser, openPage, root, waitForEnd } from './support.mjs';

const share = createRequire(import.meta.url)('../../src/web/page/share.js');

let session;
let scratch;
before(async () => {
  session = await openBrowser();
  scratch = mkdtempSync(join(tmpdir(), 'vx-web-export-'));
});
after(async () => {
  await session.close();
  rmSync(scratch, { recursive: true, force: true });
});

// A movie of (order, count) pairs: plasmas in the big window, a fade to Neon (51 DAC loads at
// one retrace each), colour rotation (a new palette every frame), an inverted palette bit and
// the line view, then the end code.
const movie = Buffer.from([12, 30, 63, 1, 7, 40, 52, 20, 5, 40, 101, 10, 130, 20, 8, 30, 0]);
const palette = Buffer.alloc(768);
for (let i = 0; i < 768; i++) palette[i] = (i * 5 + (i % 3) * 17) % 64;
const image = Buffer.alloc(64000);
for (let i = 0; i < 64000; i++) image[i] = ((i % 320) ^ Math.floor(i / 320)) & 255;

// `vortanex --export OUT ARGS...` in a directory holding files.
function nativeExport(files, args, out) {
  const dir = mkdtempSync(join(scratch, 'native-'));
  for (const [name, bytes] of Object.entries(files)) writeFileSync(join(dir, name), bytes);
  execFileSync(nativeBinary, ['--export', out, ...args], {
    cwd: dir,
    stdio: ['ignore', 'ignore', 'pipe'],
    env: { ...process.env, ASAN_OPTIONS: 'detect_leaks=0' },
  });
  return readFileSync(join(dir, out));
}

async function upload(page, files) {
  const paths = Object.entries(files).map(([name, bytes]) => {
    const path = join(scratch, name);
    writeFileSync(path, bytes);
    return path;
  });
  await (await page.$('#upload')).uploadFile(...paths);
  await page.waitForFunction((n) => window.vortanex.files('/dos').length >= n, {}, paths.length);
}

// Exports through the control as a user does; the progress bar is seen while it runs. Returns
// the file's bytes and name, the note, and the progress values seen.
async function exportWith(page, format) {
  await page.select('#export select', format);
  await page.click('#export button');
  const seen = [];
  while (await page.evaluate(() => window.vxExport.running)) {
    seen.push(await page.evaluate(() => {
      const bar = document.querySelector('#export progress');
      return bar.hidden ? null : bar.value;
    }));
    await new Promise((ok) => setTimeout(ok, 20));
  }
  const got = await page.evaluate(() => {
    const last = window.vxExport.last;
    const link = document.querySelector('#export a');
    return {
      code: last.code,
      name: last.name,
      base64: last.bytes ? btoa(Array.from(last.bytes, (b) => String.fromCharCode(b)).join('')) : '',
      note: document.querySelector('#export .note').textContent,
      link: link.hidden ? null : { download: link.download, text: link.textContent },
      barHidden: document.querySelector('#export progress').hidden,
    };
  });
  return { ...got, bytes: Buffer.from(got.base64, 'base64'), seen };
}

// Every frame as the browser's own decoder gives it: its duration (microseconds) and the hash
// of its RGBA pixels.
async function decode(page, bytes, type) {
  return page.evaluate(async (base64, type) => {
    const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const decoder = new ImageDecoder({ data, type });
    await decoder.tracks.ready;
    const track = decoder.tracks.selectedTrack;
    await decoder.completed;
    const canvas = new OffscreenCanvas(320, 200);
    const ctx = canvas.getContext('2d', { willReadFrequently: true });
    const frames = [];
    for (let i = 0; i < track.frameCount; i++) {
      const { image } = await decoder.decode({ frameIndex: i });
      ctx.drawImage(image, 0, 0);
      const pixels = ctx.getImageData(0, 0, 320, 200).data;
      const hash = new Uint8Array(await crypto.subtle.digest('SHA-256', pixels));
      frames.push([image.duration, Array.from(hash.slice(0, 8), (b) => b.toString(16).padStart(2, '0')).join('')]);
      image.close();
    }
    decoder.close();
    return frames;
  }, bytes.toString('base64'), type);
}

const cases = [
  { format: 'gif', type: 'image/gif' },
  { format: 'webp', type: 'image/webp' },
];

test('the movie now loaded, exported in the page as the program exports it', async () => {
  const page = await openPage(session);
  const files = { 'T.MOV': movie, 'T.PAL': palette, 'T.RAW': image };
  await upload(page, files);
  // The movie plays in the page at its pace; the export does not wait for it.
  await page.evaluate(() => {
    window.vortanex.start('T.MOV T.PAL T.RAW');
  });
  await page.waitForFunction(() => window.vortanex.computedImages > 5);
  for (const c of cases) {
    const got = await exportWith(page, c.format);
    assert.equal(got.code, 0, got.note);
    assert.equal(got.name, 'T.' + c.format);
    assert.deepEqual(got.link, { download: 'T.' + c.format, text: 'Download T.' + c.format });
    assert.equal(got.barHidden, true);
    // The program's own summary line, for the frames the movie's counts add up to.
    const frames = movie.reduce((sum, b, i) => sum + (i % 2 === 1 ? b : 0), 0);
    assert.match(got.note, new RegExp('^T\\.' + c.format + ': ' + frames + ' frames, '));
    // Progress shown on the way, rising to the whole.
    const values = got.seen.filter((v) => v !== null);
    assert.ok(values.length > 0, 'a progress bar while it ran');
    assert.deepEqual(values, [...values].sort((a, b) => a - b));
    const native = nativeExport(files, ['T.MOV', 'T.PAL', 'T.RAW'], 'T.' + c.format);
    if (c.format === 'webp') assert.ok(got.bytes.equals(native), 'the WebP is the program\'s');
    const pageFrames = await decode(page, got.bytes, c.type);
    const nativeFrames = await decode(page, native, c.type);
    assert.ok(pageFrames.length > 20, `${pageFrames.length} frames decoded`);
    assert.deepEqual(pageFrames, nativeFrames);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a movie just recorded, exported; without a movie the control says so', async () => {
  const page = await openPage(session);
  await page.click('#export button');
  assert.equal(await page.$eval('#export .note', (n) => n.textContent),
               'Play or record a movie first: the export makes the last one.');
  await page.evaluate(() => {
    window.vortanex.start('REC.MOV');
  });
  await page.waitForFunction(() => window.vortanex.computedImages > 10);
  await page.focus('#picture');
  for (const key of ['w', 'PageUp', 'e']) {
    await page.keyboard.press(key);
    await page.waitForFunction((n) => window.vortanex.computedImages > n, {},
                               await page.evaluate(() => window.vortanex.computedImages) + 15);
  }
  await page.keyboard.press('Escape');
  assert.equal(await waitForEnd(page), 0);
  const recorded = Buffer.from(await page.evaluate(() => Array.from(window.vortanex.readFile('REC.MOV'))));
  const got = await exportWith(page, 'gif');
  assert.equal(got.code, 0, got.note);
  const native = nativeExport({ 'REC.MOV': recorded }, ['REC.MOV'], 'REC.gif');
  assert.deepEqual(await decode(page, got.bytes, 'image/gif'), await decode(page, native, 'image/gif'));
  await page.close();
});

test('a start the export refuses says why in the program\'s words', async () => {
  const page = await openPage(session);
  await upload(page, { 'A.RAW': image });
  await page.evaluate(() => {
    window.vortanex.start('XM A.RAW');
  });
  await page.waitForFunction(() => window.vortanex.computedImages > 5);
  const got = await exportWith(page, 'gif');
  assert.equal(got.code, 2);
  assert.equal(got.note, 'cannot export XM: the program takes it for its XM start, not for a ' +
                         'movie (name the file as ./XM)');
  assert.equal(got.link, null);
  await page.close();
});

test('a start that names its files by paths into another folder exports what it played',
     async () => {
  const gallery = join(root, 'data/gallery');
  const read = (name) => readFileSync(join(gallery, name));
  // The gallery's STEREO under the PLASMAS palette, named from /dos by relative paths in lower
  // case, as the program finds them.
  const page = await openPage(
      session, '?args=../gallery/stereo.mov+../Gallery/plasmas.pal+../gallery/STEREO.RAW');
  await page.waitForFunction(() => window.vortanex.computedImages > 5);
  const got = await exportWith(page, 'gif');
  assert.equal(got.code, 0, got.note);
  assert.equal(got.name, 'stereo.gif');
  assert.match(got.note, /^stereo\.gif: 2550 frames, /);
  const files = { 'STEREO.MOV': read('STEREO.MOV'), 'PLASMAS.PAL': read('PLASMAS.PAL'),
                  'STEREO.RAW': read('STEREO.RAW') };
  const native = nativeExport(files, ['STEREO.MOV', 'PLASMAS.PAL', 'STEREO.RAW'], 'stereo.gif');
  assert.deepEqual(await decode(page, got.bytes, 'image/gif'),
                   await decode(page, native, 'image/gif'));
  // Copy link carries the same files under their own names.
  await page.click('#copylink');
  await page.waitForFunction(() => window.vortanex.lastLink);
  const link = await page.evaluate(() => window.vortanex.lastLink.split('#')[1]);
  assert.deepEqual((await share.decode(link)).map((f) => [f.name, Buffer.from(f.bytes)]),
                   [['STEREO.MOV', files['STEREO.MOV']], ['PLASMAS.PAL', files['PLASMAS.PAL']],
                    ['STEREO.RAW', files['STEREO.RAW']]]);
  await page.close();

  // Absolute paths (the form a start in the address takes); a file of the stored ones under the
  // same name stays what it is, and the export takes the one the start named.
  const other = await openPage(session);
  await upload(other, { 'PLASMAS.PAL': palette });
  await other.evaluate(() => {
    window.vortanex.start('/gallery/PLASMAS.MOV /gallery/PLASMAS.PAL');
  });
  await other.waitForFunction(() => window.vortanex.computedImages > 5);
  const plasmas = await exportWith(other, 'gif');
  assert.equal(plasmas.code, 0, plasmas.note);
  assert.match(plasmas.note, /^PLASMAS\.gif: 2724 frames, 38\.90 s, /);
  // Its first pictures are the program's (the whole file is 50 MB).
  const first = (await decode(other, plasmas.bytes, 'image/gif')).slice(0, 20);
  const nativeFirst = nativeExport({ 'PLASMAS.MOV': read('PLASMAS.MOV'),
                                     'PLASMAS.PAL': read('PLASMAS.PAL') },
                                   ['--export-frames', '200', 'PLASMAS.MOV', 'PLASMAS.PAL'],
                                   'P.gif');
  assert.deepEqual(first, (await decode(other, nativeFirst, 'image/gif')).slice(0, 20));
  assert.deepEqual(await other.evaluate(() => Array.from(window.vortanex.readFile('PLASMAS.PAL'))),
                   Array.from(palette), 'the stored palette is untouched');
  assert.deepEqual(other.errors, []);
  await other.close();
});
