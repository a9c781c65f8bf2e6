// files_test.mjs -- the page's DOS files in IndexedDB: a recording survives a reload, files go
// up (picker, drag and drop) and come down (download) unchanged and can be deleted, and the
// program reads uploaded bytes of any kind as it reads them from disk.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { openBrowser, openPage, outputsOf, runNative, waitForEnd } from './support.mjs';

let session;
let scratch;
before(async () => {
  session = await openBrowser();
  scratch = mkdtempSync(join(tmpdir(), 'vx-web-files-'));
});
after(async () => {
  await session.close();
  rmSync(scratch, { recursive: true, force: true });
});

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

test('a recording in progress survives a reload and then plays', async () => {
  const context = await session.browser.createBrowserContext();
  const page = await openPage(session, '?args=REC.MOV', { context });
  await page.waitForFunction(() => window.vortanex.computedImages > 20);
  await page.focus('#picture');
  for (const key of ['q', 'PageUp', 'w']) await page.keyboard.press(key);
  // The page keeps each recorded order as it comes: 12, 7, 63 and 8 with their counts and the
  // end code are in IndexedDB before the reload. (The write begun as the page goes away may be
  // dropped by the browser; this one is complete.)
  await page.waitForFunction(() => window.vortanex.kept && window.vortanex.kept.length >= 9,
                             { timeout: 10000 });
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => window.vortanex && window.vortanex.ready);
  const movie = await page.evaluate(() => Array.from(window.vortanex.readFile('REC.MOV') || []));
  // Pairs (code, count) behind the start pair, closed with a 0 code: 2K + 1 bytes.
  assert.ok(movie.length >= 9 && movie.length % 2 === 1, `movie of ${movie.length} bytes`);
  assert.equal(movie[movie.length - 1], 0);
  const codes = movie.filter((_, i) => i % 2 === 0 && i < movie.length - 1);
  assert.deepEqual(codes.slice(0, 4), [12, 7, 63, 8]);
  // The address still names it: the reloaded page plays it.
  await page.waitForFunction(() => window.vortanex.running && window.vortanex.computedImages > 5);
  await page.focus('#picture');
  await page.keyboard.press('F1');
  await page.waitForFunction(() => window.vortanex.screenText().includes('PLAY MOVIE'),
                             { timeout: 10000 });
  await context.close();
});

test('upload, download and delete of a file', async () => {
  const context = await session.browser.createBrowserContext();
  const page = await openPage(session, '', { context });
  const palette = Buffer.alloc(768);
  for (let i = 0; i < 768; i++) palette[i] = (i * 7) % 64;
  const upload = join(scratch, 'mine.pal');
  writeFileSync(upload, palette);
  const input = await page.$('#upload');
  await input.uploadFile(upload);
  await page.waitForFunction(() => window.vortanex.files().some((f) => f.name === 'MINE.PAL'));
  const downloads = mkdtempSync(join(scratch, 'down-'));
  const cdp = await session.browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior',
                 { behavior: 'allow', downloadPath: downloads, browserContextId: context.id });
  await page.click('#filelist button[data-file="MINE.PAL"]');
  const deadline = Date.now() + 10000;
  while (!readdirSync(downloads).includes('MINE.PAL') && Date.now() < deadline) await sleep(50);
  assert.ok(readFileSync(join(downloads, 'MINE.PAL')).equals(palette), 'the same bytes came down');
  // It is the program's file: a start with it as the palette reads it.
  await page.evaluate(() => window.vortanex.start('- MINE.PAL', { script: 'dump-vga p.vga\n' }));
  await waitForEnd(page);
  const dac = await page.evaluate(() => Array.from(window.vortanex.outputs['p.vga'].slice(64000)));
  assert.deepEqual(dac, Array.from(palette));
  // Kept over a reload, and gone after Delete.
  await page.waitForFunction(() => window.vortanex.storing === 0);
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => window.vortanex && window.vortanex.ready);
  assert.ok(await page.evaluate(() => window.vortanex.files().some((f) => f.name === 'MINE.PAL')));
  await page.click('#filelist button[data-file="MINE.PAL"]:last-child');
  await page.waitForFunction(() => window.vortanex.files().length === 0 &&
                                   window.vortanex.storing === 0);
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => window.vortanex && window.vortanex.ready);
  assert.deepEqual(await page.evaluate(() => window.vortanex.files()), []);
  await context.close();
});

test('files dropped on the page are taken, other kinds refused with a message', async () => {
  const context = await session.browser.createBrowserContext();
  const page = await openPage(session, '', { context });
  // A drop as the browser delivers it: a DataTransfer with the files, onto the drop zone.
  await page.evaluate(() => {
    const data = new DataTransfer();
    data.items.add(new File([new Uint8Array([12, 5, 0])], 'tiny.mov'));
    data.items.add(new File(['notes'], 'notes.txt'));
    const zone = document.getElementById('drop');
    zone.dispatchEvent(new DragEvent('dragover', { dataTransfer: data, bubbles: true, cancelable: true }));
    zone.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  });
  await page.waitForFunction(() => window.vortanex.message);
  assert.equal(await page.evaluate(() => window.vortanex.message),
               'Only .MOV, .PAL and .RAW files: not taken notes.txt');
  assert.deepEqual(await page.evaluate(() => window.vortanex.files()), [{ name: 'TINY.MOV', size: 3 }]);
  assert.deepEqual(await page.evaluate(() => Array.from(window.vortanex.readFile('TINY.MOV'))),
                   [12, 5, 0]);
  await context.close();
});

test('uploaded files of any bytes are read as the native program reads them from disk', async () => {
  // A movie longer than the buffer, of noise; a palette too short, a RAW too long.
  let seed = 99;
  const noise = (n) => Buffer.from(Array.from({ length: n }, () => {
    seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
    return seed >>> 24;
  }));
  const files = { 'NOISE.MOV': noise(20000), 'SHORT.PAL': noise(100), 'LONG.RAW': noise(70000) };
  const dir = mkdtempSync(join(scratch, 'any-'));
  for (const [name, bytes] of Object.entries(files)) writeFileSync(join(dir, name), bytes);
  // The movie's cut is reported first; F1 goes on and plays what the buffer holds.
  const script = 'dump-text cut.txt\nkey F1\nframes 60\ndump-vga a.vga\nkey F1\n' +
                 'dump-text a.txt\nkey Esc\nkey Esc\n';
  const args = ['NOISE.MOV', 'SHORT.PAL', 'LONG.RAW'];
  const native = runNative(script, args, { files, outputs: ['cut.txt', 'a.vga', 'a.txt'] });
  assert.equal(native.status, 0);
  assert.match(native.outputs['cut.txt'].toString(), /NOISE\.MOV is cut at 15000 bytes/);
  assert.match(native.outputs['a.txt'].toString(), /PLAY MOVIE/);
  const context = await session.browser.createBrowserContext();
  const page = await openPage(session, '', { context });
  await (await page.$('#upload')).uploadFile(...Object.keys(files).map((n) => join(dir, n)));
  await page.waitForFunction(() => window.vortanex.files().length === 3);
  const code = await page.evaluate((a, s) => window.vortanex.start(a, { script: s }),
                                   args.join(' '), script);
  assert.equal(code, native.status);
  const web = await outputsOf(page);
  assert.equal(web['cut.txt'].toString(), native.outputs['cut.txt'].toString());
  assert.ok(web['a.vga'].equals(native.outputs['a.vga']), 'the same picture and DAC');
  assert.equal(web['a.txt'].toString(), native.outputs['a.txt'].toString());
  assert.equal(await page.evaluate(() => window.vortanex.stdout), native.stdout);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('a dropped file whose name is over 64 characters is refused for its length', async () => {
  const context = await session.browser.createBrowserContext();
  const page = await openPage(session, '', { context });
  const long = 'L'.repeat(61) + '.mov';  // 65 characters
  const longest = 'M'.repeat(60) + '.mov';  // 64
  await page.evaluate((names) => {
    const data = new DataTransfer();
    for (const name of names) data.items.add(new File([new Uint8Array([12, 5, 0])], name));
    document.getElementById('drop').dispatchEvent(
        new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  }, [long, longest]);
  await page.waitForFunction(() => window.vortanex.message);
  assert.equal(await page.evaluate(() => window.vortanex.message),
               `A name has at most 64 characters: not taken ${long}`);
  assert.deepEqual(await page.evaluate(() => window.vortanex.files()),
                   [{ name: longest.toUpperCase(), size: 3 }]);
  await context.close();
});
