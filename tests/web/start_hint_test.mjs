// start_hint_test.mjs -- the page's Create shows the window's start hint over the picture (the
// host's lines from the key tables) until the first key, or for the seconds the host gives; the
// status after a run names every file it saved.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { openBrowser, openPage, waitForEnd } from './support.mjs';

let session;
before(async () => {
  session = await openBrowser();
});
after(async () => {
  await session.close();
});

// The start hint of a run whose recording is saved at its end (host/key_help.h).
const hintLines = [
  'Try a key: PgUp Set big window  q Plasma1  c Plasma Clouds',
  '           W Set Neon pallette  F3 Set Voxel-Mode  + Color Rotation Up',
  'Ctrl+F1 all keys  F10 save menu  Esc end (a recording is saved)',
];

const hintShown = (page) => page.evaluate(() => {
  const hint = document.getElementById('starthint');
  return hint.hidden ? null : Array.from(hint.querySelectorAll('p'), (p) => p.textContent);
});

// The page's front, and Create: while the show plays (the program waiting in the show's run),
// or before anything plays (reduced motion).
async function createdPage({ whileShowing }) {
  const context = await session.browser.createBrowserContext();
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(String(e)));
  if (whileShowing) {
    await page.evaluateOnNewDocument(() => localStorage.setItem('vortanex.flashNotice', 'seen'));
  } else {
    await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
  }
  await page.goto(session.base, { waitUntil: 'load' });
  await page.waitForFunction(() => window.vortanex && window.vortanex.ready, { timeout: 30000 });
  page.context = context;
  if (whileShowing) await page.waitForFunction(() => window.vortanex.show, { timeout: 30000 });
  await page.click('#create');
  await page.waitForFunction(() => window.vortanex.status && window.vortanex.status.recording,
                             { timeout: 30000 });
  return page;
}

test('Create shows the start hint over the picture until the first key', async () => {
  const page = await createdPage({ whileShowing: true });
  assert.deepEqual(await hintShown(page), hintLines);
  // Over the picture, at its head.
  const place = await page.evaluate(() => {
    const hint = document.getElementById('starthint').getBoundingClientRect();
    const screen = document.getElementById('screen').getBoundingClientRect();
    return { top: hint.top - screen.top, inside: hint.left >= screen.left && hint.right <= screen.right };
  });
  assert.ok(place.inside && place.top < 40, JSON.stringify(place));
  await page.focus('#picture');
  await page.keyboard.press('q');  // goes to the program as ever
  assert.equal(await hintShown(page), null);
  await page.waitForFunction(() => window.vortanex.status.recording);
  await page.keyboard.press('Escape');
  assert.equal(await waitForEnd(page, 10000), 0);
  const status = await page.evaluate(() => document.getElementById('status').textContent);
  assert.match(status, /^ended - Movie saved as VTX0001\.MOV Download VTX0001\.MOV$/);
  assert.deepEqual(page.errors, []);
  await page.context.close();
});

test('the start hint goes by itself after the seconds the host gives', async () => {
  const page = await createdPage({ whileShowing: false });
  assert.deepEqual(await hintShown(page), hintLines);
  await sleep(6000);
  assert.deepEqual(await hintShown(page), hintLines, 'still there after 6 s');
  await page.waitForFunction(() => document.getElementById('starthint').hidden, { timeout: 5000 });
  await page.focus('#picture');
  await page.keyboard.press('Escape');
  assert.equal(await waitForEnd(page, 10000), 0);
  await page.context.close();
});

test('the status after a run names every file it saved', async () => {
  const context = await session.browser.createBrowserContext();
  const page = await openPage(session, '?args=REC.MOV', { context });
  await page.waitForFunction(() => window.vortanex.status && window.vortanex.status.recording,
                             { timeout: 30000 });
  assert.equal(await hintShown(page), null, 'a start of the address is no Create');
  await page.focus('#picture');
  const press = async (key) => {
    await page.keyboard.press(key);
    await sleep(200);
  };
  await press('F10');
  await press('F8');  // the palette dialog
  await page.keyboard.type('pal');
  await press('Enter');
  await press('F9');  // the image dialog
  await page.keyboard.type('pic');
  await press('Enter');
  await page.keyboard.type('1');  // plane 1, the picture
  await press('Enter');
  await press('Escape');
  await page.waitForFunction(() => window.vortanex.status.recording);
  await press('Escape');
  assert.equal(await waitForEnd(page, 10000), 0);
  const status = await page.evaluate(() => document.getElementById('status').textContent);
  assert.equal(status,
               'ended - Movie saved as REC.MOV - Saved PAL.PAL - Saved PIC.RAW Download REC.MOV');
  await context.close();
});
