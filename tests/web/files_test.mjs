// files_test.mjs -- the page's DOS files in IndexedDB: a recording survives a reload, files go
// up (picker) and come down (download) unchanged and can be deleted.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { openBrowser, openPage, waitForEnd } from './support.mjs';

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
