// front_test.mjs -- the page opened without a start: the show plays with the gallery beside it,
// at desktop and phone sizes (screenshots in build-web.work/screenshots/); the flash notice before
// the first show, remembered; reduced motion shows a poster and waits for Play; the posters are
// the program's frames; Play, share links, Create and the take-over from the show; the transfer's
// size.
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { gzipSync } from 'node:zlib';
import { openBrowser, pageDir, root, runNative } from './support.mjs';

let session;
before(async () => {
  session = await openBrowser();
});
after(async () => {
  await session.close();
});

const shots = join(root, 'build-web.work', 'screenshots');
const galleryDir = join(root, 'data', 'gallery');
const seed = 1234;

// The gallery's index as the program reads it: name, files and description of each movie.
const gallery = readFileSync(join(galleryDir, 'gallery.txt'), 'utf8').split('\n')
  .filter((l) => l.trim() && !l.startsWith('#'))
  .map((l) => {
    const [name, movie, palette, image, ...words] = l.trim().split(/\s+/);
    return { name, movie, palette, image, description: words.join(' ') };
  });

// A page of the front in a context of its own (a first visit unless the notice was seen).
async function openFront({ noticeSeen = true, reduced = false, viewport = null, path = '' } = {}) {
  const context = await session.browser.createBrowserContext();
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(String(e)));
  if (viewport) await page.setViewport(viewport);
  if (reduced) await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
  if (noticeSeen) {
    await page.evaluateOnNewDocument(() => localStorage.setItem('vortanex.flashNotice', 'seen'));
  }
  await page.goto(session.base + (path || '?show=' + seed), { waitUntil: 'load' });
  await page.waitForFunction(() => window.vortanex && window.vortanex.ready, { timeout: 30000 });
  page.context = context;
  return page;
}

const posted = (page) => page.waitForFunction((n) => window.vortanex.posters === n,
                                              { timeout: 60000 }, gallery.length);

// How many different colours the page's picture shows now.
const coloursShown = (page) => page.evaluate(() => {
  const seen = new Set();
  for (let y = 5; y < 200; y += 10) {
    for (let x = 5; x < 320; x += 10) seen.add(window.vortanex.pixel(x, y).join());
  }
  return seen.size;
});

const visible = (page, selector) => page.$eval(selector, (e) => {
  const r = e.getBoundingClientRect();
  return !e.closest('[hidden]') && r.width > 0 && r.height > 0 &&
         r.bottom > 0 && r.right > 0 && r.top < innerHeight && r.left < innerWidth;
});

test('the front plays the show with the gallery beside it, at desktop and phone sizes', async () => {
  mkdirSync(shots, { recursive: true });
  const sizes = [
    ['desktop', { width: 1280, height: 800 }],
    ['phone', { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true }],
  ];
  for (const [name, viewport] of sizes) {
    const page = await openFront({ viewport });
    await page.waitForFunction(() => window.vortanex.show && window.vortanex.computedImages > 70,
                               { timeout: 30000 });
    await posted(page);
    const state = await page.evaluate(() => ({
      showing: window.vortanex.showing,
      show: window.vortanex.show,
      status: document.getElementById('status').textContent,
      title: document.title,
      items: Array.from(document.querySelectorAll('#gallerylist li')).map((li) => ({
        name: li.querySelector('h3').textContent,
        description: li.querySelector('p').textContent,
        play: li.querySelector('button[data-play]').textContent,
        link: li.querySelector('a.sharelink').href,
        playing: li.classList.contains('playing'),
      })),
      lede: document.getElementById('lede').textContent,
      actions: Array.from(document.querySelectorAll('#actions button')).map((b) => b.textContent),
      keyPanel: !document.getElementById('keypanel').hidden,
    }));
    assert.equal(state.showing, true, name);
    assert.deepEqual(state.items.map((i) => [i.name, i.description]),
                     gallery.map((g) => [g.name, g.description]), 'the gallery in its order');
    for (const item of state.items) {
      assert.equal(item.play, 'Play');
      assert.match(item.link, /#play=1\./, `${item.name} has its share link`);
    }
    // The show starts with the gallery, and says which movie plays.
    const first = gallery.find((g) => g.name === state.show.gallery);
    assert.ok(first, `the first movie is the gallery's: ${JSON.stringify(state.show)}`);
    assert.equal(state.show.position, 1);
    assert.equal(state.show.seed, seed);
    assert.ok(state.status.includes(first.name) && state.status.includes(first.description),
              state.status);
    assert.equal(state.title, 'VORTANEX - show: ' + first.name);
    assert.deepEqual(state.items.filter((i) => i.playing).map((i) => i.name), [first.name]);
    assert.match(state.lede, /VORTANEX/);
    assert.deepEqual(state.actions, ['Create', 'Open files', 'Stop show']);
    assert.equal(state.keyPanel, false, 'no key panel over a show that takes no keys');
    assert.ok(await coloursShown(page) > 3, 'the picture moves in colour');
    for (const selector of ['#picture', '#gallerylist li', '#create']) {
      assert.ok(await visible(page, selector) || name === 'phone', `${selector} on screen`);
    }
    assert.ok(await visible(page, '#picture'), 'the picture on screen');
    assert.ok(!(await visible(page, '#front')), 'no notice or poster over the show');
    await page.screenshot({ path: join(shots, `front-${name}.png`) });
    await page.screenshot({ path: join(shots, `front-${name}-full.png`), fullPage: true });
    assert.deepEqual(page.errors, []);
    await page.context.close();
  }
});

test('before the first show the page says the pictures flash; once dismissed it plays at once',
     async () => {
  const page = await openFront({ noticeSeen: false, viewport: { width: 1280, height: 800 } });
  await posted(page);
  assert.ok(await visible(page, '#flashnote'));
  assert.match(await page.$eval('#flashnote', (e) => e.textContent), /flash/);
  assert.equal(await page.evaluate(() => window.vortanex.showing), false);
  assert.equal(await page.evaluate(() => window.vortanex.computedImages), 0, 'nothing ran');
  assert.ok(await coloursShown(page) > 3, 'the first movie\'s poster in the picture');
  await page.screenshot({ path: join(shots, 'front-first-visit.png') });
  await page.click('#frontplay');
  await page.waitForFunction(() => window.vortanex.showing && window.vortanex.show);
  assert.ok(!(await visible(page, '#front')));
  // The next visit plays at once, without the notice.
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => window.vortanex.ready && window.vortanex.showing,
                             { timeout: 30000 });
  assert.ok(!(await visible(page, '#flashnote')));
  await page.context.close();
});

test('with reduced motion nothing plays by itself: a poster and Play', async () => {
  const page = await openFront({ reduced: true, viewport: { width: 1280, height: 800 } });
  await posted(page);
  await new Promise((ok) => setTimeout(ok, 1000));
  const state = await page.evaluate(() => ({
    showing: window.vortanex.showing,
    running: window.vortanex.running,
    computed: window.vortanex.computedImages,
    front: window.vortanex.front,
    status: document.getElementById('status').textContent,
  }));
  assert.deepEqual(state, { showing: false, running: false, computed: 0, front: 'poster',
                            status: 'The show waits for Play (reduced motion).' });
  assert.ok(await visible(page, '#frontplay'));
  assert.ok(!(await visible(page, '#flashnote')), 'the notice was dismissed before');
  // The poster is the first movie's, as the gallery list shows it.
  const first = await page.evaluate((s) => {
    return window.vortanex.firstOfShow ? window.vortanex.firstOfShow(s) : null;
  }, seed);
  const same = await page.evaluate((name) => {
    const poster = document.querySelector(`#gallerylist li[data-name="${name}"] canvas`);
    const a = poster.getContext('2d').getImageData(0, 0, 320, 200).data;
    for (let y = 0; y < 200; y += 7) {
      for (let x = 0; x < 320; x += 7) {
        const p = window.vortanex.pixel(x, y);
        const i = (y * 320 + x) * 4;
        if (p[0] !== a[i] || p[1] !== a[i + 1] || p[2] !== a[i + 2]) return false;
      }
    }
    return true;
  }, first);
  assert.ok(first && same, `the picture is the poster of ${first}`);
  await page.screenshot({ path: join(shots, 'front-reduced-motion.png') });
  await page.click('#frontplay');
  await page.waitForFunction(() => window.vortanex.showing && window.vortanex.computedImages > 0);
  await page.context.close();
});

test('each poster is a frame of its movie as the program computes it', async () => {
  const page = await openFront({ reduced: true });
  await posted(page);
  const frames = await page.evaluate(() => window.vortanex.posterFrames);
  for (const g of gallery) {
    const frame = frames[g.name];
    assert.ok(frame > 0, g.name);
    const files = {};
    const args = [];
    for (const n of [g.movie, g.palette, g.image]) {
      args.push(n);
      if (n !== '-') files[n] = readFileSync(join(galleryDir, n));
    }
    while (args[args.length - 1] === '-') args.pop();
    const native = runNative(`frames ${frame}\ndump-vga p.vga\nquit\n`, args,
                             { files, outputs: ['p.vga'] });
    assert.equal(native.status, 0, native.stderr);
    const vga = native.outputs['p.vga'];
    const poster = await page.evaluate((name) => Array.from(
      document.querySelector(`#gallerylist li[data-name="${name}"] canvas`).getContext('2d')
        .getImageData(0, 0, 320, 200).data), g.name);
    const level = (v) => (v << 2) | (v >> 4);
    let differ = 0;
    for (let i = 0; i < 64000; i++) {
      const c = 64000 + vga[i] * 3;
      if (poster[i * 4] !== level(vga[c]) || poster[i * 4 + 1] !== level(vga[c + 1]) ||
          poster[i * 4 + 2] !== level(vga[c + 2])) differ++;
    }
    assert.equal(differ, 0, `${g.name}: the poster is frame ${frame}`);
  }
  await page.context.close();
});

test('a key in the show offers to take over: Create from here records from the picture shown',
     async () => {
  const page = await openFront();
  await page.waitForFunction(() => window.vortanex.show && window.vortanex.computedImages > 100,
                             { timeout: 30000 });
  await page.focus('#picture');
  await page.keyboard.press('q');
  await page.waitForFunction(() => !document.getElementById('takeover').hidden);
  // Watch on: the show goes on.
  await page.click('#watchon');
  assert.equal(await page.evaluate(() => window.vortanex.showing), true);
  await page.click('#picture');
  await page.waitForFunction(() => !document.getElementById('takeover').hidden);
  // The picture a take-over starts from is the one the page shows: its pixels and palette give
  // the page's pixels, at any moment of the show.
  for (let i = 0; i < 3; i++) {
    const { now, grid } = await page.evaluate(() => {
      const at = [];
      for (let y = 3; y < 200; y += 9) {
        for (let x = 3; x < 320; x += 9) at.push([x, y, window.vortanex.pixel(x, y)]);
      }
      return { now: Array.from(window.vortanex.pictureShown()), grid: at };
    });
    const level = (v) => (v << 2) | (v >> 4);
    for (const [x, y, rgb] of grid) {
      const c = 64000 + now[y * 320 + x] * 3;
      assert.deepEqual([level(now[c]), level(now[c + 1]), level(now[c + 2])], rgb,
                       `the pixel at ${x}, ${y} as shown`);
    }
    await new Promise((ok) => setTimeout(ok, 300));
  }
  const shown = await page.evaluate(() => Array.from(window.vortanex.pictureAtOffer()));
  await page.click('#fromhere');
  await page.waitForFunction(() => window.vortanex.running && window.vortanex.status &&
                                   window.vortanex.status.recording, { timeout: 30000 });
  const state = await page.evaluate(() => ({
    showing: window.vortanex.showing,
    movie: window.vortanex.status.movie,
    args: document.getElementById('args').value,
    raw: Array.from(window.vortanex.readFile('VTX0001.RAW')),
    pal: Array.from(window.vortanex.readFile('VTX0001.PAL')),
    keyPanel: !document.getElementById('keypanel').hidden,
  }));
  assert.equal(state.showing, false);
  assert.equal(state.args, 'VTX0001.MOV VTX0001.PAL VTX0001.RAW');
  assert.match(state.movie, /VTX0001\.MOV$/);
  assert.ok(state.keyPanel, 'the key panel shows');
  assert.deepEqual(state.raw.concat(state.pal), shown, 'the picture and palette shown');
  assert.ok(new Set(state.raw).size > 4, 'a picture, not a blank');
  // The new recording is saved at Esc.
  await page.keyboard.press('w');
  await page.waitForFunction(() => window.vortanex.computedImages > 20);
  await page.click('#end');
  await page.waitForFunction(() => window.vortanex.ended, { timeout: 30000 });
  const saved = await page.evaluate(() => window.vortanex.movieKept);
  assert.equal(saved.file.replace(/^.*\//, ''), 'VTX0001.MOV');
  await page.context.close();
});

test('New run, Create, a gallery Play and a start of a script end the show first', async () => {
  const page = await openFront();
  await page.waitForFunction(() => window.vortanex.show, { timeout: 30000 });
  await page.focus('#picture');
  await page.keyboard.press('Space');
  await page.waitForFunction(() => !document.getElementById('takeover').hidden);
  await page.click('#newrun');
  await page.waitForFunction(() => window.vortanex.status && window.vortanex.status.recording,
                             { timeout: 30000 });
  assert.equal(await page.$eval('#args', (e) => e.value), 'VTX0001.MOV');
  await page.click('#end');
  await page.waitForFunction(() => window.vortanex.ended && window.vortanex.storing === 0);
  // Back to the show, then a gallery movie: it plays its own files, and the status says which.
  await page.click('#showbutton');
  await page.waitForFunction(() => window.vortanex.show);
  await page.click('#gallerylist button[data-play="flight"]');
  await page.waitForFunction(() => window.vortanex.status && window.vortanex.status.playing,
                             { timeout: 30000 });
  const playing = await page.evaluate(() => ({
    showing: window.vortanex.showing,
    status: document.getElementById('status').textContent,
    args: document.getElementById('args').value,
  }));
  assert.equal(playing.showing, false);
  assert.equal(playing.args, 'FLIGHT.MOV');
  assert.match(playing.status, /^Gallery: flight \u00b7 .*FLIGHT\.MOV/);
  await page.click('#end');
  await page.waitForFunction(() => window.vortanex.ended);
  // Create: a new recording under the next free name.
  await page.click('#create');
  await page.waitForFunction(() => window.vortanex.status && window.vortanex.status.recording,
                             { timeout: 30000 });
  assert.equal(await page.$eval('#args', (e) => e.value), 'VTX0002.MOV');
  await page.click('#end');
  await page.waitForFunction(() => window.vortanex.ended);
  // A start of the page's automation, too.
  await page.click('#showbutton');
  await page.waitForFunction(() => window.vortanex.show);
  const code = await page.evaluate(() => window.vortanex.start('-', { script: 'frames 3\n' }));
  assert.equal(code, 0);
  assert.equal(await page.evaluate(() => window.vortanex.showing), false);
  await page.context.close();
});

test('a gallery movie\'s share link carries its files and plays them', async () => {
  const page = await openFront({ reduced: true });
  const link = await page.waitForFunction(() => {
    const a = document.querySelector('#gallerylist a[data-link="stereogram"]');
    return a && a.href.includes('#play=') && a.href;
  }).then((h) => h.jsonValue());
  const played = await openFront({ path: link.slice(link.indexOf('#')) });
  await played.waitForFunction(() => window.vortanex.status && window.vortanex.status.playing,
                               { timeout: 30000 });
  const state = await played.evaluate(() => ({
    showing: window.vortanex.showing,
    args: document.getElementById('args').value,
    movie: Array.from(window.vortanex.readFile('STEREO.MOV')),
    raw: Array.from(window.vortanex.readFile('STEREO.RAW')),
  }));
  assert.equal(state.showing, false);
  assert.equal(state.args, 'STEREO.MOV - STEREO.RAW');
  assert.ok(Buffer.from(state.movie).equals(readFileSync(join(galleryDir, 'STEREO.MOV'))));
  assert.ok(Buffer.from(state.raw).equals(readFileSync(join(galleryDir, 'STEREO.RAW'))));
  await page.context.close();
  await played.context.close();
});

// A create start from the address begins before the gallery is read in; the gallery, its share
// links and its posters come while it runs, and the run still ends in order (the gallery is read
// through the program while the run waits).
test('a start from the address gets its gallery, links and posters while it runs', async () => {
  const page = await openFront({ path: '?args=-' });
  await page.waitForFunction(() => window.vortanex.running && window.vortanex.computedImages > 5,
                             { timeout: 30000 });
  await posted(page);
  await page.waitForFunction((n) => {
    const links = Array.from(document.querySelectorAll('#gallerylist a.sharelink'));
    return links.length === n && links.every((a) => a.href.includes('#play=1.'));
  }, { timeout: 30000 }, gallery.length);
  const names = await page.$$eval('#gallerylist li h3', (hs) => hs.map((h) => h.textContent));
  assert.deepEqual(names, gallery.map((g) => g.name));
  assert.equal(await page.evaluate(() => window.vortanex.running), true, 'the run goes on');
  await page.focus('#picture');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.vortanex.ended, { timeout: 20000 });
  assert.equal(await page.evaluate(() => window.vortanex.exitCode), 0);
  assert.deepEqual(page.errors, []);
  await page.context.close();
});

test('the whole page goes over the network in under 1 MB gzipped', () => {
  const files = [];
  const walk = (dir) => {
    for (const n of readdirSync(dir)) {
      const p = join(dir, n);
      if (statSync(p).isDirectory()) walk(p);
      else files.push(p);
    }
  };
  walk(pageDir);
  const sizes = files.map((f) => gzipSync(readFileSync(f), { level: 9 }).length);
  const total = sizes.reduce((a, b) => a + b, 0);
  assert.ok(files.some((f) => f.endsWith('STEREO.RAW')), 'the gallery is served');
  assert.ok(total < 1000000, `${total} bytes gzipped`);
  console.log(`# the page's files: ${total} bytes gzipped`);
});
