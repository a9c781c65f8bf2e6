// page_test.mjs -- the page in headless chromium: it loads, a script run gives the native
// program's outputs byte for byte, keys reach the program, the status line follows the program,
// the touch panel gives orders, and a capture makes a WebM.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { base64Url, openBrowser, openPage, outputsOf, runNative, waitForEnd } from './support.mjs';

let session;
let scratch;
before(async () => {
  session = await openBrowser();
  scratch = mkdtempSync(join(tmpdir(), 'vx-web-page-'));
});
after(async () => {
  await session.close();
  rmSync(scratch, { recursive: true, force: true });
});

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

test('the page loads, with its controls and its key panel, and waits for a start', async () => {
  const page = await openPage(session);
  const state = await page.evaluate(() => ({
    running: window.vortanex.running,
    buttons: Array.from(document.querySelectorAll('#controls button')).map((b) => b.textContent),
    panel: Array.from(document.querySelectorAll('#keypanel button')).map((b) => ({
      group: b.dataset.group,
      label: b.querySelector('b').textContent,
      name: b.lastChild.textContent,
    })),
    title: document.title,
  }));
  assert.equal(state.running, false);
  assert.deepEqual(state.buttons, ['End (Esc)', 'Screenshot', 'Record', 'Full screen', 'Keys']);
  assert.equal(state.title, 'VORTANEX');
  // The panel from the key bindings and the order catalogue: each key once, each with what it
  // does, grouped by what its order changes.
  const labels = state.panel.map((k) => k.label);
  assert.equal(new Set(labels).size, labels.length, 'each key once');
  for (const k of state.panel) {
    assert.ok(k.name && k.name !== '?' && !/unknown/i.test(k.name), `${k.label}: "${k.name}"`);
  }
  const cases = [
    ['Keys', 'Esc', 'end (a recording is saved) \u00b7 playback: stop'],
    ['Keys', 'Enter', 'pause \u00b7 paused: step one frame'],
    ['Keys', 'Space', 'paused: step one frame and run on'],
    ['Keys', 'F1', 'program-mode screen'],
    ['X-planes', 'Alt+3', 'X-plane 3 as start'],
    ['Effects', 'w', 'Plasma2'],
    ['Effects', 'Backspace', '<no operation>'],
    ['Effects', "'", 'Lead back to start image, stepwise'],
    ['Effects', '#', 'Lead back to start image, proportional'],
    ['Palette', '?', 'Random pallette'],
    ['Palette', '0', 'Invert active pallette'],
    ['Window', 'PgUp', 'Set big window'],
    ['Views', 'F2', 'Set 2D mode'],
    ['Views', 'F9', 'Steep voxel view'],
    ['Picture', 'z', 'R-Zoom'],
  ];
  for (const [group, label, name] of cases) {
    assert.deepEqual(state.panel.find((k) => k.label === label), { group, label, name });
  }
  assert.ok(!labels.includes(';') && !labels.includes('Tab'), 'no key without its own binding');
  // The groups in the order a newcomer needs them, each in one piece: what changes the picture
  // first, the X-planes (which need a start with them) last.
  const groups = state.panel.map((k) => k.group).filter((g, i, all) => g !== all[i - 1]);
  assert.deepEqual(groups, ['Effects', 'Palette', 'Views', 'Keys', 'Window', 'Picture', 'X-planes']);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The PNG's pixels as RGB, decoded by the browser.
async function pixelsOfPng(page, png) {
  return page.evaluate(async (bytes) => {
    const bitmap = await createImageBitmap(new Blob([new Uint8Array(bytes)], { type: 'image/png' }));
    const c = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = c.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    const rgba = g.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const rgb = [];
    for (let i = 0; i < rgba.length; i += 4) rgb.push(rgba[i], rgba[i + 1], rgba[i + 2]);
    return { w: bitmap.width, h: bitmap.height, rgb: rgb.join(',') };
  }, Array.from(png));
}

const scriptCases = [
  {
    name: 'a recording over the big window, views and the program-mode screen',
    args: ['NEW.MOV'],
    script: 'frames 30\nkey w\nkey PgUp\nframes 40\ndump-vga plasma.vga\nscreenshot plasma.png\n' +
            'key F8\nframes 5\ndump-vga star.vga\nkey F7\nframes 4\ndump-vga magic.vga\n' +
            'key F3\nframes 4\ndump-vga voxel.vga\nkey F2\nkey ?\nframes 3\nkey F1\n' +
            'dump-text mode.txt\ndump-cells mode.cells\nscreenshot mode.png\nkey Esc\nkey Esc\n' +
            'dump-text end.txt\n',
    outputs: ['plasma.vga', 'star.vga', 'magic.vga', 'voxel.vga', 'mode.txt', 'mode.cells',
              'end.txt', 'NEW.MOV'],
    pngs: ['plasma.png', 'mode.png'],
  },
  {
    name: 'the help screen',
    args: ['?'],
    script: 'dump-text help.txt\ndump-cells help.cells\n',
    outputs: ['help.txt', 'help.cells'],
    pngs: [],
  },
];

for (const c of scriptCases) {
  test(`a script run gives the native outputs: ${c.name}`, async () => {
    const page = await openPage(session, `?args=${c.args.join('+')}#script=${base64Url(c.script)}`);
    const exitCode = await waitForEnd(page);
    const web = await outputsOf(page);
    const fileOutputs = c.outputs.filter((n) => !web[n]);
    // Files the program itself wrote (the movie) come from the run's directory.
    for (const name of fileOutputs) {
      const bytes = await page.evaluate((n) => {
        const b = window.vortanex.readFile(n);
        return b ? Array.from(b) : null;
      }, name);
      if (bytes) web[name] = Buffer.from(bytes);
    }
    const native = runNative(c.script, c.args, { outputs: [...c.outputs, ...c.pngs] });
    assert.equal(exitCode, native.status);
    for (const name of c.outputs) {
      assert.ok(web[name], `the page wrote ${name}`);
      assert.ok(web[name].equals(native.outputs[name]), `${name} is the native bytes`);
    }
    for (const name of c.pngs) {
      const ours = await pixelsOfPng(page, web[name]);
      const theirs = await pixelsOfPng(page, native.outputs[name]);
      assert.equal(`${ours.w}x${ours.h}`, `${theirs.w}x${theirs.h}`, name);
      assert.ok(ours.rgb === theirs.rgb, `${name} has the native pixels`);
    }
    const stdout = await page.evaluate(() => window.vortanex.stdout);
    assert.equal(stdout, native.stdout);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

test('a malformed script starts nothing and reports its line', async () => {
  const page = await openPage(session, `?args=-#script=${base64Url('frames 3\nkey NoSuchKey\n')}`);
  assert.equal(await waitForEnd(page), 2);
  const stderr = await page.evaluate(() => window.vortanex.stderr);
  assert.match(stderr, /line 2/);
  assert.equal(await page.evaluate(() => window.vortanex.computedImages), 0);
  await page.close();
});

test('keys typed into the page change the picture and open the program-mode screen', async () => {
  const page = await openPage(session, '?args=-');
  await page.waitForFunction(() => window.vortanex.computedImages > 10);
  // The small window leaves the corners black; Plasma2 over the big window fills them.
  assert.deepEqual(await page.evaluate(() => window.vortanex.pixel(2, 2)), [0, 0, 0]);
  await page.focus('#picture');
  await page.keyboard.press('w');
  await page.keyboard.press('PageUp');
  await page.waitForFunction(() => window.vortanex.pixel(2, 2).some((v) => v > 0),
                             { timeout: 10000 });
  await page.keyboard.press('F1');
  await page.waitForFunction(() => window.vortanex.screenText().includes('Program mode'),
                             { timeout: 10000 });
  // The browser's own F1 (help) and Backspace (back) stay out of the way: still the same page.
  assert.equal(page.url().endsWith('?args=-'), true);
  await page.keyboard.press('Escape');
  await page.keyboard.press('Escape');
  assert.equal(await waitForEnd(page, 10000), 0);
  assert.match(await page.evaluate(() => window.vortanex.screenText()), /Computed images: \d+/);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the browser\'s own meaning of the program\'s keys stays away from the picture', async () => {
  const page = await openPage(session, '?args=-');
  await page.waitForFunction(() => window.vortanex.computedImages > 5);
  await page.evaluate(() => {
    window.keysSeen = [];
    window.addEventListener('keydown', (e) => window.keysSeen.push([e.code, e.defaultPrevented]));
  });
  await page.focus('#picture');
  const keys = ['F3', 'F5', 'F7', 'Backspace', 'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown',
                'F10', 'F1', 'Alt+Digit1', 'Alt+Digit9'];
  for (const key of keys) {
    const [modifier, code] = key.includes('+') ? key.split('+') : [null, key];
    if (modifier) await page.keyboard.down(modifier);
    await page.keyboard.press(code);
    if (modifier) await page.keyboard.up(modifier);
  }
  const seen = await page.evaluate(() => window.keysSeen.filter(([c]) => !/^Alt/.test(c)));
  assert.deepEqual(seen, keys.map((k) => [k.replace('Alt+', ''), true]));
  assert.ok(page.url().endsWith('?args=-'), 'still the same page');
  assert.equal(await page.evaluate(() => window.vortanex.running), true);
  await page.close();
});

test('the window\'s own keys are the page\'s: Ctrl+F1 the key panel, Ctrl+F10 and Ctrl+Alt+F5 no key',
     async () => {
  const page = await openPage(session, '?args=-');
  await page.waitForFunction(() => window.vortanex.computedImages > 5);
  await page.evaluate(() => {
    window.keysSeen = [];
    window.addEventListener('keydown', (e) => window.keysSeen.push([e.code, e.defaultPrevented]));
  });
  await page.focus('#picture');
  const chord = async (modifiers, code) => {
    for (const m of modifiers) await page.keyboard.down(m);
    await page.keyboard.press(code);
    for (const m of modifiers.reverse()) await page.keyboard.up(m);
  };
  const panelShown = () => page.$eval('#keypanel', (p) => !p.hidden);
  assert.equal(await panelShown(), false);
  await chord(['Control'], 'F1');
  assert.equal(await panelShown(), true);
  assert.equal(await page.$eval('#keys', (b) => b.getAttribute('aria-expanded')), 'true');
  await chord(['Control'], 'F1');
  assert.equal(await panelShown(), false);
  await chord(['Control'], 'F10');
  await chord(['Control', 'Alt'], 'F5');
  const seen = await page.evaluate(() => window.keysSeen.filter(([c]) => /^F/.test(c)));
  assert.deepEqual(seen, [['F1', true], ['F1', true], ['F10', true], ['F5', true]]);
  // The run goes on in the picture.
  assert.equal(await page.evaluate(() => window.vortanex.running), true);
  assert.equal(await page.evaluate(() => window.vortanex.status.recording), true);
  // A start without a movie name keeps its orders in memory only.
  assert.equal(await page.evaluate(() => document.title), 'VORTANEX - creating - F10 saves');
  await page.close();
});

test('"End (Esc)" gives the program an Esc', async () => {
  const page = await openPage(session, '?args=-');
  await page.waitForFunction(() => window.vortanex.computedImages > 5);
  await page.click('#end');
  assert.equal(await waitForEnd(page, 10000), 0);
  assert.match(await page.evaluate(() => window.vortanex.screenText()), /Computed images: \d+/);
  await page.close();
});

test('Screenshot downloads a PNG of the emulated screen', async () => {
  const context = await session.browser.createBrowserContext();
  const page = await openPage(session, '?args=-', { context });
  await page.waitForFunction(() => window.vortanex.computedImages > 5);
  await page.focus('#picture');
  await page.keyboard.press('w');
  await page.keyboard.press('Enter');  // paused: the picture stands still
  await page.waitForFunction(() => window.vortanex.status?.paused);
  const downloads = mkdtempSync(join(scratch, 'shot-'));
  const cdp = await session.browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior',
                 { behavior: 'allow', downloadPath: downloads, browserContextId: context.id });
  await page.click('#shot');
  const deadline = Date.now() + 10000;
  const done = () => readdirSync(downloads).filter((n) => /^vortanex-\d{8}-\d{6}\.png$/.test(n));
  while (done().length === 0 && Date.now() < deadline) await sleep(50);
  assert.equal(done().length, 1, readdirSync(downloads).join(', '));
  const png = await pixelsOfPng(page, readFileSync(join(downloads, done()[0])));
  assert.equal(`${png.w}x${png.h}`, '320x200');
  const screen = await page.evaluate(() => {
    const rgb = [];
    for (let y = 0; y < 200; y++) {
      for (let x = 0; x < 320; x++) rgb.push(...window.vortanex.pixel(x, y));
    }
    return rgb.join(',');
  });
  assert.ok(png.rgb === screen, 'the PNG has the screen\'s pixels');
  await cdp.detach();
  await context.close();
});

test('a paced script run (&fps=70) takes its frames\' time and gives the same bytes', async () => {
  const script = 'frames 140\ndump-vga a.vga\n';
  const page = await openPage(session, `?args=-#script=${base64Url(script)}&fps=70`);
  const [t0, images0] = await page.evaluate(() => [performance.now(), window.vortanex.computedImages]);
  await waitForEnd(page, 30000);
  const seconds = (await page.evaluate(() => performance.now()) - t0) / 1000;
  // Two seconds of frames: most are still to come, and they take their time at 70 per second
  // (slack of one frame, and of the three ticks the clock makes up for a page that fell behind).
  assert.ok(images0 < 70, `${images0} of 140 frames computed at the first look`);
  const least = (140 - images0 - 4) / 70;
  assert.ok(seconds >= least, `${140 - images0} frames in ${seconds.toFixed(2)} s, at least ${least}`);
  const web = await outputsOf(page);
  assert.ok(web['a.vga'].equals(runNative(script, ['-'], { outputs: ['a.vga'] }).outputs['a.vga']));
  await page.close();
});

test('in full screen the keyboard lock takes Esc, and Esc reaches the program', async () => {
  const page = await openPage(session, '?args=-');
  await page.waitForFunction(() => window.vortanex.computedImages > 5);
  await page.click('#full');
  await page.waitForFunction(() => document.fullscreenElement &&
                                   ['locked', 'refused'].includes(window.vortanex.keyboardLock),
                             { timeout: 10000 });
  assert.equal(await page.evaluate(() => window.vortanex.keyboardLock), 'locked');
  assert.equal(await page.$eval('#full', (b) => b.getAttribute('aria-pressed')), 'true');
  // The picture has the keys in full screen; Esc ends the run and the page stays in full screen.
  await page.waitForFunction(() => document.activeElement.id === 'picture');
  await page.keyboard.press('Escape');
  assert.equal(await waitForEnd(page, 10000), 0);
  assert.equal(await page.evaluate(() => !!document.fullscreenElement), true);
  await page.keyboard.down('Alt');
  await page.keyboard.press('Enter');  // Alt+Enter: the window's full-screen key
  await page.keyboard.up('Alt');
  await page.waitForFunction(() => !document.fullscreenElement && !window.vortanex.keyboardLock);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a click captures the mouse: its motion and buttons reach the PC mouse until Ctrl+F10',
     async () => {
  const page = await openPage(session, '?args=-');
  await page.waitForFunction(() => window.vortanex.computedImages > 5);
  const box = await (await page.$('#picture')).boundingBox();
  await page.mouse.move(box.x + 100, box.y + 100);
  await page.mouse.down();
  await page.mouse.up();
  await page.waitForFunction(() => document.pointerLockElement?.id === 'picture' &&
                                   /The mouse is captured/.test(mousenote.textContent));
  // The capturing click is the page's; the flat view reads no motion, so it adds up in the
  // mouse's counters: 640 mickeys across the picture's width, 400 down its height.
  assert.deepEqual(await page.evaluate(() => window.vortanex.mouse()), { x: 0, y: 0, buttons: 0 });
  const dx = Math.round(box.width / 4);
  const dy = Math.round(box.height / 4);
  await page.mouse.move(box.x + 100 + dx, box.y + 100 + dy);
  await page.waitForFunction(() => window.vortanex.mouse().x !== 0);
  const moved = await page.evaluate(() => window.vortanex.mouse());
  assert.equal(moved.x, Math.trunc((dx * 640) / box.width));
  assert.equal(moved.y, Math.trunc((dy * 400) / box.height));
  await page.mouse.down({ button: 'right' });
  await page.waitForFunction(() => window.vortanex.mouse().buttons === 2);
  await page.mouse.up({ button: 'right' });
  await page.keyboard.down('Control');
  await page.keyboard.press('F10');
  await page.keyboard.up('Control');
  await page.waitForFunction(() => !document.pointerLockElement &&
                                   /A click on the picture/.test(mousenote.textContent));
  await page.mouse.move(box.x + 10, box.y + 10);
  await page.mouse.down();
  await page.mouse.up();  // captures again, gives no button
  assert.deepEqual(await page.evaluate(() => window.vortanex.mouse()),
                   { x: moved.x, y: moved.y, buttons: 0 });
  assert.equal(await page.evaluate(() => window.vortanex.running), true, 'Ctrl+F10 is no key');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the status line and the title follow the program\'s status', async () => {
  const context = await session.browser.createBrowserContext();
  const page = await openPage(session, '?args=REC.MOV', { context });
  const shows = async (line) => {
    await page.waitForFunction((l) => document.getElementById('status').textContent === l,
                               { timeout: 10000 }, line);
    assert.equal(await page.title(), 'VORTANEX - ' + line);
  };
  await shows('REC.MOV - recording');
  await page.focus('#picture');
  await page.keyboard.press('Enter');
  await shows('REC.MOV - paused');
  await page.keyboard.press('Space');  // one frame, then it runs on
  await shows('REC.MOV - recording');
  await page.keyboard.press('Escape');
  assert.equal(await waitForEnd(page, 10000), 0);
  assert.equal(await page.title(), 'VORTANEX');
  // The status says which file was kept, and its button downloads it.
  const status = await page.evaluate(() => document.getElementById('status').textContent);
  assert.equal(status, 'ended - Movie saved as REC.MOV Download REC.MOV');
  const downloads = mkdtempSync(join(tmpdir(), 'vx-web-kept-'));
  const cdp = await session.browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior',
                 { behavior: 'allow', downloadPath: downloads, browserContextId: context.id });
  await page.click('#keptdownload');
  const deadline = Date.now() + 10000;
  while (!readdirSync(downloads).includes('REC.MOV') && Date.now() < deadline) await sleep(50);
  const kept = await page.evaluate(() => Array.from(window.vortanex.readFile('REC.MOV')));
  assert.deepEqual(Array.from(readFileSync(join(downloads, 'REC.MOV'))), kept);
  assert.equal(kept[kept.length - 1], 0, 'a whole movie, with its end code');
  rmSync(downloads, { recursive: true, force: true });
  page.evaluate(() => window.vortanex.start('REC.MOV')).catch(() => {});
  await shows('REC.MOV - playing');
  await page.focus('#picture');
  await page.keyboard.press('Escape');
  await waitForEnd(page, 10000);
  // A movie whose playback hands over to a create at the end of the buffer: 7498 pairs of no
  // operation for no frames, then code 34. The create starts paused, with no room for a pair.
  const full = Buffer.alloc(7498 * 2 + 2);
  for (let i = 0; i < 7498; i++) full[i * 2] = 32;
  full[7498 * 2] = 34;
  const upload = join(scratch, 'FULL.MOV');
  writeFileSync(upload, full);
  await (await page.$('#upload')).uploadFile(upload);
  await page.waitForFunction(() => window.vortanex.files().some((f) => f.name === 'FULL.MOV'));
  // And a palette that is no file: its failure shows in the status for a while.
  page.evaluate(() => window.vortanex.start('FULL.MOV NOPE.PAL')).catch(() => {});
  await shows('FULL.MOV - paused - movie buffer full - orders are not recorded - ' +
              'palette file NOPE.PAL not read (Fehler 103)');
  assert.deepEqual(
    await page.evaluate(() => window.vortanex.status),
    { title: 'VORTANEX - FULL.MOV - paused - movie buffer full - orders are not recorded - ' +
             'palette file NOPE.PAL not read (Fehler 103)',
      movie: 'FULL.MOV', recording: true, playing: true, paused: true, bufferFull: true,
      fileNote: 'palette file NOPE.PAL not read (Fehler 103)' });
  assert.equal(await page.evaluate(() => window.vortanex.stderr),
               'vortanex: palette file NOPE.PAL not read (Fehler 103)\n', 'said once on stderr');
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('the program keeps its 70 Hz pace and sleeps on a text screen', async () => {
  const page = await openPage(session, '?args=-');
  await page.waitForFunction(() => window.vortanex.computedImages > 5);
  const a = await page.evaluate(() => [window.vortanex.computedImages, performance.now()]);
  await sleep(1500);
  const b = await page.evaluate(() => [window.vortanex.computedImages, performance.now()]);
  const fps = ((b[0] - a[0]) * 1000) / (b[1] - a[1]);
  assert.ok(fps > 55 && fps < 80, `paced at ${fps.toFixed(1)} frames/s`);
  await page.focus('#picture');
  await page.keyboard.press('F1');
  await page.waitForFunction(() => window.vortanex.screenText().includes('Program mode'));
  const metrics = async () => (await page.metrics()).TaskDuration;
  const t0 = await metrics();
  await sleep(1000);
  const busy = (await metrics()) - t0;
  assert.ok(busy < 0.2, `the page was busy ${busy.toFixed(3)} s of 1 s on a text screen`);
  await page.close();
});

test('the touch panel under touch emulation gives an order', async () => {
  const context = await session.browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulate({
    viewport: { width: 412, height: 915, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
    userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile',
  });
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(String(e)));
  await page.goto(session.base + '?args=-');
  await page.waitForFunction(() => window.vortanex.ready && window.vortanex.computedImages > 5);
  assert.equal(await page.$eval('#keypanel', (p) => p.hidden), false);
  const tapKey = async (label) => {
    const button = await page.evaluateHandle((l) =>
      Array.from(document.querySelectorAll('#keypanel button')).find(
        (b) => b.querySelector('b').textContent === l), label);
    await button.tap();
  };
  await tapKey('w');
  await tapKey('PgUp');
  await page.waitForFunction(() => window.vortanex.pixel(2, 2).some((v) => v > 0),
                             { timeout: 10000 });
  await tapKey('F1');
  await page.waitForFunction(() => window.vortanex.screenText().includes('Current operation'));
  assert.match(await page.evaluate(() => window.vortanex.screenText()), /Plasma2/);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('a capture gives a WebM of non-zero length', async () => {
  const page = await openPage(session, '?args=-');
  await page.waitForFunction(() => window.vortanex.computedImages > 5);
  await page.click('#record');
  await sleep(1200);
  await page.click('#record');
  await page.waitForFunction(() => window.vortanex.lastCapture !== null, { timeout: 10000 });
  const capture = await page.evaluate(() => window.vortanex.lastCapture);
  assert.equal(capture.type, 'video/webm');
  assert.ok(capture.size > 0, `capture of ${capture.size} bytes`);
  // Its duration is written in: the browser's player knows the length (without it, Infinity).
  assert.ok(capture.durationMs > 800 && capture.durationMs < 3000, `${capture.durationMs} ms`);
  const played = await page.evaluate(() => new Promise((resolve) => {
    const video = document.createElement('video');
    video.onloadedmetadata = () => resolve(video.duration);
    video.onerror = () => resolve(-1);
    video.src = URL.createObjectURL(window.vortanex.lastCapture.blob);
  }));
  assert.ok(Number.isFinite(played) && Math.abs(played * 1000 - capture.durationMs) < 100,
            `the player reads ${played} s`);
  await page.close();
});

test('each start is a fresh program: a second run gives the first run\'s bytes', async () => {
  const page = await openPage(session);
  const script = 'frames 25\nkey r\nkey ?\nframes 10\ndump-vga a.vga\nkey Esc\n';
  const runs = [];
  for (let i = 0; i < 2; i++) {
    runs.push(await page.evaluate(async (s) => {
      const code = await window.vortanex.start('-', { script: s });
      return { code, vga: Array.from(window.vortanex.outputs['a.vga']) };
    }, script));
  }
  assert.equal(runs[0].code, 0);
  assert.equal(runs[1].code, 0);
  assert.equal(runs[0].vga.length, 64768);
  assert.ok(runs[0].vga.join() === runs[1].vga.join(), 'the same picture and DAC');
  const native = runNative(script, ['-'], { outputs: ['a.vga'] });
  assert.ok(Buffer.from(runs[1].vga).equals(native.outputs['a.vga']));
  await page.close();
});
