// share_test.mjs -- share links: a link plays its movie in a fresh browser, Copy link copies it,
// shows it or offers the files, a damaged, foreign or oversized link shows its message and
// starts nothing; the codec's checks on their own.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { base64Url, openBrowser, openPage, runNative, waitForEnd } from './support.mjs';

const share = createRequire(import.meta.url)('../../src/web/page/share.js');

let session;
let scratch;
before(async () => {
  session = await openBrowser();
  scratch = mkdtempSync(join(tmpdir(), 'vx-web-share-'));
});
after(async () => {
  await session.close();
  rmSync(scratch, { recursive: true, force: true });
});

test('a share link plays its movie, with its palette, in a browser that never saw it', async () => {
  const script = 'frames 20\nkey w\nframes 15\nkey PgUp\nframes 10\nkey Esc\n';
  const native = runNative(script, ['SHARE.MOV'], { outputs: ['SHARE.MOV'] });
  const movie = native.outputs['SHARE.MOV'];
  const palette = Buffer.from(Array.from({ length: 768 }, (_, i) => (i * 5) % 64));
  const fragment = await share.encode([
    { kind: 'M', name: 'SHARE.MOV', bytes: new Uint8Array(movie) },
    { kind: 'P', name: 'SOFT.PAL', bytes: new Uint8Array(palette) },
  ]);
  // The native playback of the same start, for the count of computed images.
  const played = runNative('frames 1000000\n', ['SHARE.MOV', 'SOFT.PAL'], {
    files: { 'SHARE.MOV': movie, 'SOFT.PAL': palette },
  });
  const context = await session.browser.createBrowserContext();
  const page = await openPage(session, '#' + fragment, { context });
  assert.equal(await waitForEnd(page, 30000), 0);
  const text = await page.evaluate(() => window.vortanex.screenText());
  const count = /Computed images: (\d+)/.exec(played.stdout)[1];
  assert.match(text, new RegExp(`Computed images: ${count}\\b`));
  assert.equal(await page.$eval('#args', (a) => a.value), 'SHARE.MOV SOFT.PAL');
  // The page's own Copy link gives a link for the same files.
  await page.click('#copylink');
  await page.waitForFunction(() => window.vortanex.lastLink);
  const again = await page.evaluate(() => window.vortanex.lastLink.split('#')[1]);
  const files = await share.decode(again);
  assert.deepEqual(files.map((f) => f.name), ['SHARE.MOV', 'SOFT.PAL']);
  assert.ok(Buffer.from(files[0].bytes).equals(movie));
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('Copy link: to the clipboard, by hand where there is none, the files where it is too long',
     async () => {
  const script = 'frames 10\nkey w\nframes 10\nkey Esc\n';
  const movie = runNative(script, ['M.MOV'], { outputs: ['M.MOV'] }).outputs['M.MOV'];
  const noise = Buffer.alloc(64000);
  let seed = 7;
  for (let i = 0; i < noise.length; i++) {
    seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
    noise[i] = seed >>> 24;
  }
  writeFileSync(join(scratch, 'M.MOV'), movie);
  writeFileSync(join(scratch, 'NOISE.RAW'), noise);
  // The page with both files, after a start with the given arguments.
  const started = async (base, args) => {
    const context = await session.browser.createBrowserContext();
    if (base === session.base) {
      await context.overridePermissions(base.replace(/\/$/, ''),
                                        ['clipboard-read', 'clipboard-sanitized-write']);
    }
    const page = await openPage(session, '', { context, base });
    const input = await page.$('#upload');
    await input.uploadFile(join(scratch, 'M.MOV'), join(scratch, 'NOISE.RAW'));
    await page.waitForFunction(() => window.vortanex.files().length === 2);
    await page.evaluate((a) => window.vortanex.start(a, { script: 'frames 2\n' }), args);
    await page.click('#copylink');
    await page.waitForFunction(() => document.getElementById('sharenote').textContent);
    const shown = await page.evaluate(() => ({
      note: document.getElementById('sharenote').textContent,
      box: document.getElementById('sharebox').hidden ? null :
           document.getElementById('sharebox').value,
      offered: Array.from(document.querySelectorAll('#sharefiles:not([hidden]) button'))
                 .map((b) => b.dataset.file),
      link: window.vortanex.lastLink,
    }));
    return { context, page, shown };
  };
  const filesOf = async (link) => (await share.decode(link.split('#')[1])).map((f) => f.name);

  // 127.0.0.1 counts as secure: the link goes to the clipboard.
  let { context, page, shown } = await started(session.base, 'M.MOV');
  assert.match(shown.note, /^Link copied \(\d+ characters\): M\.MOV\.$/);
  assert.equal(shown.box, null);
  assert.deepEqual(shown.offered, []);
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), shown.link);
  assert.deepEqual(await filesOf(shown.link), ['M.MOV']);
  await context.close();

  // Plain http away from this machine: no clipboard, the link is shown to copy by hand.
  ({ context, page, shown } = await started(session.plainBase, 'M.MOV'));
  assert.match(shown.note, /^Copy this link by hand/);
  assert.equal(shown.box, shown.link);
  assert.ok(shown.link.startsWith(session.plainBase + '#play=1.'), shown.link.slice(0, 60));
  assert.deepEqual(shown.offered, []);
  await context.close();

  // With a RAW of noise the link is too long to pass on: the files are offered instead.
  ({ context, page, shown } = await started(session.base, 'M.MOV - NOISE.RAW'));
  assert.match(shown.note, /too long to pass on well: download the files instead/);
  assert.ok(shown.link.length > 65536, `${shown.link.length} characters`);
  assert.equal(shown.box, null);
  assert.deepEqual(shown.offered, ['M.MOV', 'NOISE.RAW']);
  assert.deepEqual(await filesOf(shown.link), ['M.MOV', 'NOISE.RAW']);
  assert.deepEqual(page.errors, []);
  await context.close();
});

// A link as any writer could make it, past the page's own checks: entries [kind, name, bytes].
async function craftedLink(entries) {
  const parts = [];
  for (const [kind, name, bytes] of entries) {
    const head = Buffer.alloc(2 + name.length + 4);
    head[0] = kind.charCodeAt(0);
    head[1] = name.length;
    head.write(name, 2, 'latin1');
    head.writeUInt32LE(bytes.length, 2 + name.length);
    parts.push(head, Buffer.from(bytes));
  }
  const body = Buffer.concat(parts);
  const sum = Buffer.alloc(4);
  sum.writeUInt32LE(share.crc32(body));
  const packed = await new Response(new Blob([body, sum]).stream()
      .pipeThrough(new CompressionStream('deflate-raw'))).arrayBuffer();
  return 'play=1.' + share.toBase64Url(new Uint8Array(packed));
}

const aMovie = [12, 40, 0];
const aPalette = Array.from({ length: 768 }, (_, i) => (i * 3) % 64);

// Links whose files would take each other's place, or go in as another kind: each refused,
// by the page's Copy link as by the link's reader. A name without an extension stays as it was.
const namesRefused = [
  ['a movie and a palette of one name', [['M', 'SAME.MOV', aMovie], ['P', 'SAME.MOV', aPalette]],
   /two of its files have one name, SAME\.MOV/],
  ['a palette and a RAW of one name', [['M', 'A.MOV', aMovie], ['P', 'X.PAL', aPalette],
                                       ['R', 'X.PAL', [1, 2, 3]]],
   /two of its files have one name, X\.PAL/],
  ['one name in two cases', [['M', 'ONE', aMovie], ['P', 'one', aPalette]],
   /two of its files have one name, ONE/],
  ['a palette named as a movie', [['M', 'A.MOV', aMovie], ['P', 'B.MOV', aPalette]],
   /its palette B\.MOV does not end in \.PAL/],
  ['a movie named as a palette', [['M', 'A.PAL', aMovie]],
   /its movie A\.PAL does not end in \.MOV/],
  ['a RAW named as anything else', [['M', 'A.MOV', aMovie], ['R', 'A.RW', [7]]],
   /its RAW image A\.RW does not end in \.RAW/],
];

test('the codec refuses files that share a name or whose extension is not their kind\'s',
     async () => {
  for (const [name, entries, why] of namesRefused) {
    await assert.rejects(share.decode(await craftedLink(entries)), why, name);
    const files = entries.map(([kind, n, b]) => ({ kind, name: n, bytes: new Uint8Array(b) }));
    await assert.rejects(share.encode(files), why, name);
  }
  // Every form a link had before keeps its files: a movie alone, with a palette, with a RAW,
  // with both; names in any case, names without an extension.
  const kept = [
    [['M', 'A.MOV', aMovie]],
    [['M', 'A.MOV', aMovie], ['P', 'A.PAL', aPalette]],
    [['M', 'A.MOV', aMovie], ['R', 'A.RAW', [1, 2]]],
    [['M', 'a.mov', aMovie], ['P', 'soft.pal', aPalette], ['R', 'Pic.Raw', [3]]],
    [['M', 'TAKE', aMovie], ['P', 'NEON', aPalette], ['R', 'PICTURE', [4]]],
  ];
  for (const entries of kept) {
    const back = await share.decode(await craftedLink(entries));
    assert.deepEqual(back.map((f) => [f.kind, f.name, Array.from(f.bytes)]),
                     entries.map(([k, n, b]) => [k, n.toUpperCase(), b]));
  }
});

test('a link whose files share a name or do not fit their kind plays nothing and keeps nothing',
     async () => {
  const context = await session.browser.createBrowserContext();
  for (const [name, entries, why] of namesRefused.slice(0, 4)) {
    const page = await openPage(session, '#' + (await craftedLink(entries)), { context });
    await page.waitForFunction(() => window.vortanex.message, { timeout: 10000 });
    assert.match(await page.evaluate(() => window.vortanex.message),
                 new RegExp('^This link does not play: ' + why.source +
                            '\\. Nothing was started\\.$'), name);
    assert.equal(await page.evaluate(() => window.vortanex.computedImages), 0, name);
    assert.equal(await page.$eval('#linkfiles', (e) => e.hidden), true, name);
    assert.deepEqual(await page.evaluate(() => window.vortanex.files()), [], name);
    assert.deepEqual(page.errors, [], name);
    await page.close();
  }
  await context.close();
});

test('a damaged, foreign or oversized link shows its message and starts nothing', async () => {
  const good = await share.encode([{ kind: 'M', name: 'A.MOV', bytes: new Uint8Array([12, 40, 0]) }]);
  const cut = good.slice(0, good.length - 3);
  const flipped = good.slice(0, -2) + (good.at(-2) === 'A' ? 'B' : 'A') + good.at(-1);
  // 200 kB of zeros deflate to a few hundred bytes: more than any files can fill.
  const bomb = 'play=1.' + share.toBase64Url(new Uint8Array(await new Response(
      new Blob([new Uint8Array(200000)]).stream().pipeThrough(new CompressionStream('deflate-raw')))
      .arrayBuffer()));
  const cases = [
    ['cut short', cut, /does not play/],
    ['one character changed', flipped, /does not play/],
    ['another version', good.replace('play=1.', 'play=7.'), /another version/],
    ['not base64url', 'play=1.%%%%', /does not play/],
    ['a decompression bomb', bomb, /more than a movie/],
  ];
  for (const [name, fragment, message] of cases) {
    const page = await openPage(session, '#' + fragment);
    await page.waitForFunction(() => window.vortanex.message, { timeout: 10000 });
    const state = await page.evaluate(() => ({
      message: window.vortanex.message,
      running: window.vortanex.running,
      images: window.vortanex.computedImages,
    }));
    assert.match(state.message, message, name);
    assert.equal(state.running, false, name);
    assert.equal(state.images, 0, name);
    assert.deepEqual(page.errors, [], name);
    await page.close();
  }
});

test('the codec keeps every file within its largest size and checks the sum', async () => {
  const raw = new Uint8Array(64000);
  let seed = 1;
  for (let i = 0; i < raw.length; i++) {
    seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
    raw[i] = seed >>> 24;
  }
  const movie = new Uint8Array(15000).fill(7);
  const longest = await share.encode([
    { kind: 'M', name: 'LONG.MOV', bytes: movie },
    { kind: 'P', name: 'NOISE.PAL', bytes: raw.slice(0, 768) },
    { kind: 'R', name: 'NOISE.RAW', bytes: raw },
  ]);
  const back = await share.decode(longest);
  assert.ok(Buffer.from(back[2].bytes).equals(Buffer.from(raw)));
  console.log(`longest link fragment: ${longest.length} characters (noise RAW, full movie)`);
  await assert.rejects(share.encode([{ kind: 'M', name: 'BIG.MOV', bytes: new Uint8Array(15001) }]),
                       /longer than 15000/);
  await assert.rejects(share.encode([{ kind: 'P', name: 'X.PAL', bytes: new Uint8Array(768) }]),
                       /needs a movie/);
  await assert.rejects(share.encode([{ kind: 'M', name: 'no good name', bytes: movie }]),
                       /no DOS file name/);
  await assert.rejects(share.decode('play=1.' + base64Url('x')), /does not decompress/);
});
