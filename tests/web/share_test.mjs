// share_test.mjs -- share links: a link plays its movie in a fresh browser, a damaged, foreign or
// oversized link shows its message and starts nothing; the codec's checks on their own.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { base64Url, openBrowser, openPage, runNative, waitForEnd } from './support.mjs';

const share = createRequire(import.meta.url)('../../src/web/page/share.js');

let session;
before(async () => {
  session = await openBrowser();
});
after(async () => {
  await session.close();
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
