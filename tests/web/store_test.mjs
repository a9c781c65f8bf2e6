// store_test.mjs -- what the page keeps of its files, each case in a fresh profile: a link never
// replaces a stored file and keeps its own only when asked; two tabs keep each other's saves
// and recordings; a full store keeps what fits and says what it could not; a script's outputs
// stay in its own directory; without storage the page runs and says files are not kept.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { base64Url, openBrowser, openPage, runNative, waitForEnd } from './support.mjs';

const share = createRequire(import.meta.url)('../../src/web/page/share.js');

let session;
before(async () => {
  session = await openBrowser();
});
after(async () => {
  await session.close();
});

// The files as the browser holds them, read from IndexedDB itself: {name: [bytes]}.
function stored(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('vortanex');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      const all = {};
      const tx = db.transaction('files', 'readonly');
      const cursor = tx.objectStore('files').openCursor();
      cursor.onsuccess = () => {
        if (!cursor.result) return;
        all[cursor.result.key] = Array.from(cursor.result.value);
        cursor.result.continue();
      };
      tx.oncomplete = () => {
        db.close();
        resolve(all);
      };
    };
  }));
}

// Puts a file into IndexedDB as a writer the page is not told of would (another program).
function storeBehindThePage(page, name, bytes) {
  return page.evaluate((n, b) => new Promise((resolve) => {
    const request = indexedDB.open('vortanex');
    request.onsuccess = () => {
      const tx = request.result.transaction('files', 'readwrite');
      tx.objectStore('files').put(new Uint8Array(b), n);
      tx.oncomplete = () => {
        request.result.close();
        resolve();
      };
    };
  }), name, bytes);
}

// Drops files on the page's drop zone as the browser delivers them: {name: [bytes]}.
async function dropFiles(page, files) {
  await page.evaluate((all) => {
    const data = new DataTransfer();
    for (const [name, bytes] of Object.entries(all)) {
      data.items.add(new File([new Uint8Array(bytes)], name));
    }
    const zone = document.getElementById('drop');
    zone.dispatchEvent(new DragEvent('drop',
                                     { dataTransfer: data, bubbles: true, cancelable: true }));
  }, files);
  await settled(page);
}

const settled = (page) =>
  page.waitForFunction(() => window.vortanex.storing === 0, { timeout: 10000 });

const files = (page) =>
  page.evaluate(() => Object.fromEntries(window.vortanex.files().map((f) => [f.name, f.size])));

const fileNote = (page) => page.evaluate(() => window.vortanex.fileNote);

const statusLine = (page) => page.$eval('#status', (e) => e.textContent);

// The recordings of runs in progress as IndexedDB holds them: [{name, codes}].
function pendingRecords(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('vortanex');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      const all = db.transaction('pending', 'readonly').objectStore('pending').getAll();
      all.onsuccess = () => {
        db.close();
        resolve(all.result.map((r) => ({ name: r.name, bytes: Array.from(r.bytes) })));
      };
    };
  }));
}

// A picture of noise, which no compression of the browser's makes smaller.
function noise(length, seed) {
  return Array.from({ length }, () => {
    seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
    return seed >>> 24;
  });
}

async function limitStorage(page, room) {
  const usage = await page.evaluate(async () => (await navigator.storage.estimate()).usage);
  const cdp = await page.createCDPSession();
  await cdp.send('Storage.overrideQuotaForOrigin',
                 { origin: session.base.replace(/\/$/, ''), quotaSize: usage + room });
}

// An ordinary run on the stored files, under way (running, some frames computed). A start is
// running at once and works on the store first; the program's run begins after that, with ended
// false (before it, the last run's ended and count are still there).
async function startRun(page, args) {
  await page.bringToFront();
  await page.evaluate((a) => {
    window.vortanex.start(a, {});
  }, args);
  await page.waitForFunction(() => window.vortanex.running && !window.vortanex.ended &&
                                   window.vortanex.computedImages > 5, { timeout: 20000 });
}

async function press(page, ...keys) {
  await page.bringToFront();
  await page.focus('#picture');
  for (const key of keys) await page.keyboard.press(key);
}

// Ends the run with Esc and waits until its files are kept.
async function endRun(page) {
  await press(page, 'Escape');
  await page.waitForFunction(() => window.vortanex.ended, { timeout: 20000 });
  await settled(page);
  return page.evaluate(() => window.vortanex.exitCode);
}

const movieCodes = (bytes) => bytes.filter((_, i) => i % 2 === 0 && i < bytes.length - 1);

test('a share link never replaces a stored file; Keep these files keeps its files under free names',
     async () => {
  const context = await session.browser.createBrowserContext();
  const first = await openPage(session, '', { context });
  const mine = [12, 10, 7, 10, 63, 5, 8, 3, 0];
  await dropFiles(first, { 'MINE.MOV': mine });
  assert.deepEqual(await stored(first), { 'MINE.MOV': mine });
  // A link whose movie has the stored movie's name, with a palette of a free name.
  const palette = Array.from({ length: 768 }, (_, i) => (i * 3) % 64);
  const fragment = await share.encode([
    { kind: 'M', name: 'MINE.MOV', bytes: new Uint8Array([12, 1, 0]) },
    { kind: 'P', name: 'SOFT.PAL', bytes: new Uint8Array(palette) },
  ]);
  const page = await openPage(session, '#' + fragment, { context });
  assert.equal(await waitForEnd(page, 30000), 0);
  await settled(page);
  // It played the link's movie, from the run's own directory, as the program plays it.
  const played = runNative('frames 1000000\n', ['MINE.MOV', 'SOFT.PAL'], {
    files: { 'MINE.MOV': Buffer.from([12, 1, 0]), 'SOFT.PAL': Buffer.from(palette) },
  });
  const count = /Computed images: (\d+)/.exec(played.stdout)[1];
  assert.match(await page.evaluate(() => window.vortanex.screenText()),
               new RegExp(`Computed images: ${count}\\b`));
  assert.deepEqual(await stored(page), { 'MINE.MOV': mine }, 'nothing of the link is stored');
  assert.deepEqual(await files(page), { 'MINE.MOV': 9 });
  assert.equal(await page.$eval('#linkfiles', (e) => e.hidden), false);
  assert.match(await page.$eval('#linknote', (e) => e.textContent),
               /MINE\.MOV, SOFT\.PAL played from the link/);
  // Copy link still gives the link's files.
  await page.click('#copylink');
  await page.waitForFunction(() => window.vortanex.lastLink);
  const link = await page.evaluate(() => window.vortanex.lastLink.split('#')[1]);
  assert.deepEqual((await share.decode(link)).map((f) => [f.name, f.bytes.length]),
                   [['MINE.MOV', 3], ['SOFT.PAL', 768]]);

  await page.click('#keeplink');
  await settled(page);
  assert.equal(await fileNote(page),
               'Kept: MINE.MOV as VXSAVE01.MOV (MINE.MOV is another file), SOFT.PAL.');
  assert.equal(await page.$eval('#linkfiles', (e) => e.hidden), true);
  assert.deepEqual(await stored(page),
                   { 'MINE.MOV': mine, 'VXSAVE01.MOV': [12, 1, 0], 'SOFT.PAL': palette });
  assert.equal(await page.$eval('#args', (a) => a.value), 'VXSAVE01.MOV SOFT.PAL');
  // The first tab is told of the new files.
  await first.waitForFunction(() => window.vortanex.files().length === 3, { timeout: 10000 });
  assert.deepEqual(page.errors, []);
  assert.deepEqual(first.errors, []);
  await context.close();
});

test("Keep these files keeps all of a link's files or none, and keeps them together once there " +
     'is room', async () => {
  const context = await session.browser.createBrowserContext();
  const first = await openPage(session, '', { context });
  // Room for a movie and a palette, not for a picture of noise (this chromium takes the limit
  // best before the first write).
  await limitStorage(first, 20000);
  await dropFiles(first, { 'OLD.MOV': [12, 3, 0] });
  const palette = Array.from({ length: 768 }, (_, i) => (i * 7) % 64);
  const raw = noise(64000, 11);
  const fragment = await share.encode([
    { kind: 'M', name: 'MINE.MOV', bytes: new Uint8Array([12, 1, 0]) },
    { kind: 'P', name: 'SOFT.PAL', bytes: new Uint8Array(palette) },
    { kind: 'R', name: 'NOISE.RAW', bytes: new Uint8Array(raw) },
  ]);
  const page = await openPage(session, '#' + fragment, { context });
  assert.equal(await waitForEnd(page, 30000), 0);
  await settled(page);
  // None of them is kept, not even the movie and the palette.
  await page.click('#keeplink');
  await settled(page);
  assert.deepEqual(await stored(page), { 'OLD.MOV': [12, 3, 0] });
  assert.equal(await fileNote(page),
               "MINE.MOV, SOFT.PAL and NOISE.RAW are not kept: the browser's storage for the " +
               'page is full. They stay here until the page is closed: download them to keep ' +
               'them.');
  assert.deepEqual(await files(page),
                   { 'MINE.MOV': 3, 'NOISE.RAW': 64000, 'OLD.MOV': 3, 'SOFT.PAL': 768 });
  for (const name of ['MINE.MOV', 'SOFT.PAL', 'NOISE.RAW']) {
    assert.match(await page.$eval(`#filelist li[data-file="${name}"]`, (li) => li.textContent),
                 /, not kept/, name);
  }
  // A deletion makes room: the three go in together.
  await limitStorage(page, 10 * 1000 * 1000);
  await page.click('#filelist button[data-file="OLD.MOV"]:last-child');
  await settled(page);
  assert.deepEqual(await stored(page), { 'MINE.MOV': [12, 1, 0], 'SOFT.PAL': palette,
                                         'NOISE.RAW': raw });
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('Open files keeps the movie, palette and picture opened together, or none of them',
     async () => {
  const context = await session.browser.createBrowserContext();
  const page = await openPage(session, '', { context });
  await limitStorage(page, 20000);
  const dir = mkdtempSync(join(tmpdir(), 'vx-web-open-'));
  const opened = { 'OPEN.MOV': [12, 30, 0],
                   'OPEN.PAL': Array.from({ length: 768 }, (_, i) => i % 64),
                   'OPEN.RAW': noise(64000, 3) };
  for (const [name, bytes] of Object.entries(opened)) {
    writeFileSync(join(dir, name), Buffer.from(bytes));
  }
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#openfiles')]);
  await chooser.accept(Object.keys(opened).map((n) => join(dir, n)));
  await page.waitForFunction(() => window.vortanex.running, { timeout: 10000 });
  await settled(page);
  assert.deepEqual(await stored(page), {});
  assert.equal(await fileNote(page),
               "OPEN.MOV, OPEN.PAL and OPEN.RAW are not kept: the browser's storage for the page " +
               'is full. They stay here until the page is closed: download them to keep them.');
  assert.equal(await page.$eval('#args', (a) => a.value), 'OPEN.MOV OPEN.PAL OPEN.RAW');
  rmSync(dir, { recursive: true, force: true });
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("a take-over's picture and palette are kept together or not at all", async () => {
  const context = await session.browser.createBrowserContext();
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(String(e)));
  await page.evaluateOnNewDocument(() => localStorage.setItem('vortanex.flashNotice', 'seen'));
  await page.goto(session.base + '?show=1234', { waitUntil: 'load' });
  await page.waitForFunction(() => window.vortanex && window.vortanex.ready, { timeout: 30000 });
  await page.waitForFunction(() => window.vortanex.show && window.vortanex.computedImages > 50,
                             { timeout: 30000 });
  // Another writer, unheard, takes the picture's name and every fallback name for it: the
  // picture cannot be kept, so neither is the palette.
  await page.evaluate(() => new Promise((resolve) => {
    const request = indexedDB.open('vortanex');
    request.onsuccess = () => {
      const tx = request.result.transaction('files', 'readwrite');
      const files = tx.objectStore('files');
      files.put(new Uint8Array([1]), 'VTX0001.RAW');
      for (let n = 1; n <= 99; n++) {
        files.put(new Uint8Array([n]), 'VXSAVE' + String(n).padStart(2, '0') + '.RAW');
      }
      tx.oncomplete = () => {
        request.result.close();
        resolve();
      };
    };
  }));
  await page.click('#picture');
  await page.waitForFunction(() => !document.getElementById('takeover').hidden);
  const shown = await page.evaluate(() => Array.from(window.vortanex.pictureAtOffer()));
  await page.click('#fromhere');
  await page.waitForFunction(() => window.vortanex.running && window.vortanex.computedImages > 5,
                             { timeout: 30000 });
  await settled(page);
  assert.equal(await fileNote(page),
               'VTX0001.PAL and VTX0001.RAW are not kept: every fallback name for VTX0001.RAW is ' +
               'taken. They stay here until the page is closed: download them to keep them.');
  // The run starts from them all the same.
  assert.equal(await page.$eval('#args', (a) => a.value), 'VTX0001.MOV VTX0001.PAL VTX0001.RAW');
  assert.deepEqual(await page.evaluate(() => ['VTX0001.RAW', 'VTX0001.PAL']
                     .flatMap((n) => Array.from(window.vortanex.readFile(n)))), shown);
  await press(page, 'w');
  assert.equal(await endRun(page), 0);
  const now = await stored(page);
  assert.equal(now['VTX0001.PAL'], undefined, 'the palette is not kept without its picture');
  assert.deepEqual(now['VTX0001.RAW'], [1]);
  assert.deepEqual(movieCodes(now['VTX0001.MOV']), [12, 8]);
  assert.deepEqual(page.errors, []);
  await context.close();
});

// Two tabs of the page in one fresh profile.
async function twoTabs() {
  const context = await session.browser.createBrowserContext();
  const a = await openPage(session, '', { context });
  return { context, a, b: await openPage(session, '', { context }) };
}

test('two tabs recording at once keep both recordings, and each lists the other\'s', async () => {
  const { context, a, b } = await twoTabs();
  await startRun(a, 'AAA.MOV');
  await startRun(b, 'BBB.MOV');
  await press(a, 'q');
  await press(b, 'w');
  assert.equal(await endRun(a), 0);
  assert.equal(await endRun(b), 0);
  const both = await stored(a);
  assert.deepEqual(Object.keys(both).sort(), ['AAA.MOV', 'BBB.MOV']);
  assert.deepEqual(movieCodes(both['AAA.MOV']), [12, 7]);
  assert.deepEqual(movieCodes(both['BBB.MOV']), [12, 8]);
  for (const page of [a, b]) {
    await page.waitForFunction(() => window.vortanex.files().length === 2, { timeout: 10000 });
  }
  assert.deepEqual(a.errors, []);
  assert.deepEqual(b.errors, []);
  await context.close();
});

test('two tabs recording the same name: the first keeps it, the second goes to the fallback name ' +
     'and says so', async () => {
  const { context, a, b } = await twoTabs();
  // The second tab hears of the first's save during its run: its closing screen says so, as
  // the program says it of a file another program wrote.
  await startRun(a, 'SAME.MOV');
  await startRun(b, 'SAME.MOV');
  await press(a, 'q');
  await press(b, 'w');
  assert.equal(await endRun(a), 0);
  await b.waitForFunction(() => window.vortanex.files().some((f) => f.name === 'SAME.MOV'),
                          { timeout: 10000 });
  assert.equal(await endRun(b), 0);
  const closing = await b.evaluate(() => window.vortanex.screenText());
  assert.match(closing,
               /Movie-file SAME\.MOV was written by another program during the run and is kept!/);
  assert.match(closing, /The movie was saved as VXSAVE01\.MOV instead\./);
  assert.equal(await statusLine(b), 'ended - Movie saved as VXSAVE01.MOV Download VXSAVE01.MOV');
  let now = await stored(a);
  assert.deepEqual(Object.keys(now).sort(), ['SAME.MOV', 'VXSAVE01.MOV']);
  assert.deepEqual(movieCodes(now['SAME.MOV']), [12, 7]);
  assert.deepEqual(movieCodes(now['VXSAVE01.MOV']), [12, 8]);

  // Stored meanwhile by a writer the tab is not told of: the page finds it at the write, keeps
  // it, and keeps its own under the next fallback name, and says so.
  await startRun(b, 'RACE.MOV');
  await press(b, 'w');
  await storeBehindThePage(a, 'RACE.MOV', [12, 99, 0]);
  assert.equal(await endRun(b), 0);
  assert.equal(await fileNote(b), 'RACE.MOV was saved in another tab meanwhile and is kept; ' +
                                  "this page's RACE.MOV is kept as VXSAVE02.MOV.");
  // The status after the run names the file the movie is in, and its button downloads that one.
  assert.equal(await statusLine(b), 'ended - Movie saved as VXSAVE02.MOV Download VXSAVE02.MOV');
  assert.deepEqual(await b.evaluate(() => window.vortanex.movieKept),
                   { line: 'Movie saved as VXSAVE02.MOV', file: 'VXSAVE02.MOV' });
  now = await stored(a);
  assert.deepEqual(now['RACE.MOV'], [12, 99, 0]);
  assert.deepEqual(movieCodes(now['VXSAVE02.MOV']), [12, 8]);
  assert.deepEqual(await b.evaluate(() => Array.from(window.vortanex.readFile('RACE.MOV'))),
                   [12, 99, 0]);
  assert.deepEqual(a.errors, []);
  assert.deepEqual(b.errors, []);
  await context.close();
});

test('a tab that goes while it records: another tab ending its run keeps that recording',
     async () => {
  const { context, a, b } = await twoTabs();
  // The other tab's run that ends does not drop the record; the next start keeps it under its
  // name.
  await startRun(a, 'GONE.MOV');
  await press(a, 'q', 'PageUp', 'w');
  await a.waitForFunction(() => window.vortanex.kept && window.vortanex.kept.length >= 9,
                          { timeout: 10000 });
  await startRun(b, 'OTHER.MOV');
  await press(b, 'w', 'e');
  await b.waitForFunction(() => window.vortanex.kept && window.vortanex.kept.length >= 5,
                          { timeout: 10000 });
  await a.close();
  assert.equal(await endRun(b), 0);
  const c = await openPage(session, '', { context });
  await settled(c);
  const now = await stored(c);
  assert.ok(now['GONE.MOV'], 'the recording of the tab that went is kept');
  assert.deepEqual(movieCodes(now['GONE.MOV']).slice(0, 4), [12, 7, 63, 8]);
  assert.deepEqual(movieCodes(now['OTHER.MOV']).slice(0, 3), [12, 8, 24]);
  assert.deepEqual(b.errors, []);
  assert.deepEqual(c.errors, []);
  await context.close();
});

test('a recording of a tab that went, with its name and every fallback name taken, waits to be ' +
     'kept, is offered to download and is kept once a name is free', async () => {
  const context = await session.browser.createBrowserContext();
  const a = await openPage(session, '', { context });
  await startRun(a, 'GONE.MOV');
  await press(a, 'q');
  await a.waitForFunction(() => window.vortanex.kept && window.vortanex.kept.length >= 5,
                          { timeout: 10000 });
  // Meanwhile a writer no tab hears of takes GONE.MOV and VXSAVE01.MOV to VXSAVE99.MOV.
  await a.evaluate(() => new Promise((resolve) => {
    const request = indexedDB.open('vortanex');
    request.onsuccess = () => {
      const tx = request.result.transaction('files', 'readwrite');
      const files = tx.objectStore('files');
      files.put(new Uint8Array([12, 99, 0]), 'GONE.MOV');
      for (let n = 1; n <= 99; n++) {
        files.put(new Uint8Array([12, n, 0]), 'VXSAVE' + String(n).padStart(2, '0') + '.MOV');
      }
      tx.oncomplete = () => {
        request.result.close();
        resolve();
      };
    };
  }));
  await a.close();
  const c = await openPage(session, '', { context });
  await settled(c);
  const waiting = 'A recording of GONE.MOV that did not end is not kept yet: its name and every ' +
                  'fallback name are taken. It waits, and a start keeps it once a name is free; ' +
                  'download it meanwhile.';
  assert.equal(await fileNote(c), waiting);
  const records = await pendingRecords(c);
  assert.equal(records.length, 1, 'its record stays');
  assert.equal(records[0].name, 'GONE.MOV');
  assert.deepEqual(movieCodes(records[0].bytes), [12, 7]);
  // Its download gives the recording.
  const downloads = mkdtempSync(join(tmpdir(), 'vx-web-waiting-'));
  const cdp = await session.browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior',
                 { behavior: 'allow', downloadPath: downloads, browserContextId: context.id });
  await c.click('#waiting button[data-file="GONE.MOV"]');
  const deadline = Date.now() + 10000;
  while (!readdirSync(downloads).includes('GONE.MOV') && Date.now() < deadline) {
    await new Promise((ok) => setTimeout(ok, 50));
  }
  assert.deepEqual(Array.from(readFileSync(join(downloads, 'GONE.MOV'))), records[0].bytes);
  rmSync(downloads, { recursive: true, force: true });
  // A start says it again while no name is free; after a deletion the next start keeps it.
  await startRun(c, '-');
  assert.equal(await endRun(c), 0);
  assert.equal(await fileNote(c), waiting);
  await c.click('#filelist button[data-file="VXSAVE42.MOV"]:last-child');
  await settled(c);
  await startRun(c, '-');
  assert.equal(await endRun(c), 0);
  assert.equal(await fileNote(c), 'A recording of GONE.MOV that did not end is kept as ' +
                                  'VXSAVE42.MOV (GONE.MOV is another file).');
  assert.deepEqual(movieCodes((await stored(c))['VXSAVE42.MOV']), [12, 7]);
  assert.deepEqual(await pendingRecords(c), []);
  assert.equal(await c.$eval('#waiting', (e) => e.hidden), true);
  assert.deepEqual(c.errors, []);
  await context.close();
});

test('a full store keeps each file that fits, says at once which it cannot keep, and that one ' +
     'stays to download', async () => {
  const context = await session.browser.createBrowserContext();
  const page = await openPage(session, '', { context });
  // 20000 bytes more than the empty store uses.
  const usage = await page.evaluate(async () => (await navigator.storage.estimate()).usage);
  const cdp = await page.createCDPSession();
  await cdp.send('Storage.overrideQuotaForOrigin',
                 { origin: session.base.replace(/\/$/, ''), quotaSize: usage + 20000 });
  // A picture of noise, which no compression of the browser's makes smaller.
  let seed = 5;
  const raw = Array.from({ length: 64000 }, () => {
    seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
    return seed >>> 24;
  });
  await dropFiles(page, { 'BIG.RAW': raw });
  assert.match(await fileNote(page),
               /^BIG\.RAW is not kept: the browser's storage for the page is full\./);
  assert.match(await page.$eval('#filelist li[data-file="BIG.RAW"]', (li) => li.textContent),
               /BIG\.RAW \(64000\), not kept/);
  assert.deepEqual(await page.evaluate(() => Array.from(window.vortanex.readFile('BIG.RAW'))), raw);
  assert.ok(await page.$('#filelist button[data-file="BIG.RAW"]'), 'it can be downloaded');

  await startRun(page, 'REC.MOV');
  await press(page, 'q');
  assert.equal(await endRun(page), 0);
  const kept = await stored(page);
  assert.deepEqual(Object.keys(kept), ['REC.MOV'], await fileNote(page));
  assert.deepEqual(movieCodes(kept['REC.MOV']), [12, 7]);
  assert.deepEqual(await files(page), { 'BIG.RAW': 64000, 'REC.MOV': kept['REC.MOV'].length });
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => window.vortanex && window.vortanex.ready);
  assert.deepEqual(await files(page), { 'REC.MOV': kept['REC.MOV'].length });
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("a script run's outputs stay in its own directory: a path outside it cannot be written",
     async () => {
  const context = await session.browser.createBrowserContext();
  const page = await openPage(session, '', { context });
  const keep = [12, 30, 7, 20, 0];
  await dropFiles(page, { 'KEEP.MOV': keep });
  // The native runner's answer to an output it cannot write: exit code 2 at that item.
  const native = runNative('frames 2\ndump-vga nodir/KEEP.MOV\nkey Esc\n', ['X.MOV']);
  assert.equal(native.status, 2);
  const script = (item) => 'frames 2\n' + item + '\nkey Esc\n';
  const refused = ['dump-vga /dos/KEEP.MOV', 'dump-text ../dos/EVIL.RAW', 'dump-cells /EVIL.RAW',
                   'screenshot /tmp/EVIL.PNG'];
  for (const item of refused) {
    const address = '?args=X.MOV#script=' + base64Url(script(item));
    const run = await openPage(session, address, { context });
    assert.equal(await waitForEnd(run), native.status, item);
    const path = item.split(' ')[1];
    assert.match(await run.evaluate(() => window.vortanex.stderr),
                 new RegExp(`script line 2: cannot write "${path.replace(/\./g, '\\.')}"`), item);
    assert.deepEqual(run.errors, [], item);
    await run.close();
  }
  // In its own directory it writes, and nothing of it is stored.
  const run = await openPage(session, '?args=X.MOV#script=' + base64Url(script('dump-text IN.TXT')),
                             { context });
  assert.equal(await waitForEnd(run), 0);
  assert.ok(await run.evaluate(() => window.vortanex.outputs['IN.TXT'].length > 0));
  // An ordinary run in that tab afterwards stores its own recording and nothing else.
  await startRun(run, 'NEW.MOV');
  assert.equal(await endRun(run), 0);
  const now = await stored(run);
  assert.deepEqual(Object.keys(now).sort(), ['KEEP.MOV', 'NEW.MOV']);
  assert.deepEqual(now['KEEP.MOV'], keep);
  assert.equal(await run.evaluate(() => window.vortanex.files('/tmp').length), 0);
  await context.close();
});

test('without storage (blocked, missing, refused) the page runs and says once that files are not ' +
     'kept', async () => {
  const cases = [
    ['blocked', () => {
      IDBFactory.prototype.open = () => {
        throw new DOMException('The operation is insecure.', 'SecurityError');
      };
    }],
    ['missing', () => {
      Object.defineProperty(window, 'indexedDB', { value: undefined });
    }],
    ['refused', null],  // a newer version of the database is there: opening it fails
  ];
  for (const [name, setUp] of cases) {
    const context = await session.browser.createBrowserContext();
    const page = await context.newPage();
    page.errors = [];
    page.on('pageerror', (e) => page.errors.push(String(e)));
    if (setUp) {
      await page.evaluateOnNewDocument(setUp);
    } else {
      await page.goto(session.base + 'share.js');
      await page.evaluate(() => new Promise((ok) => {
        const request = indexedDB.open('vortanex', 7);
        request.onsuccess = () => {
          request.result.close();
          ok();
        };
      }));
    }
    await page.goto(session.base, { waitUntil: 'load' });
    await page.waitForFunction(() => window.vortanex && window.vortanex.ready, { timeout: 30000 });
    assert.match(await page.evaluate(() => window.vortanex.storeNote),
                 /^Files will not be kept in this browser: it (gives|refuses) the page .*storage\./,
                 name);
    assert.equal(await page.$eval('#storenote', (e) => e.hidden), false, name);
    // It runs: a recording is made, listed and can be downloaded, without a second note.
    await startRun(page, 'REC.MOV');
    await press(page, 'q');
    assert.equal(await endRun(page), 0, name);
    const movie = await page.evaluate(() => Array.from(window.vortanex.readFile('REC.MOV')));
    assert.deepEqual(movieCodes(movie), [12, 7], name);
    assert.ok(await page.$('#filelist button[data-file="REC.MOV"]'), name);
    assert.equal(await fileNote(page), '', name);
    assert.deepEqual(page.errors, [], name);
    await context.close();
  }
});
